#pragma once

#include <QString>

namespace zorvan {

struct Station;

// Editor buttons of the channel panel.
void ChooseEditorMode(Station& station, int button);   // 0..5: Command69..Command74
void ChooseEditorFilter(Station& station, int button); // 0..4: Command75..Command79
void AddChannel(Station& station);    // "добавить"
void DeleteChannel(Station& station); // "удалить"
// Both "очистить" buttons; the one beside the database buttons also empties Text27.
void ClearChannels(Station& station, bool alsoBasePath);
void EditChannel(Station& station);  // "редактировать"
void SaveChannel(Station& station);  // "сохранить"
void SortChannels(Station& station); // "по возрастающей"

// VScroll5: the editor's squelch and its percentage in Text24.
void EditorSquelchChanged(Station& station, int barValue);
// Text37: the channel number edit, save and delete work on.
void ChannelNumberChanged(Station& station, const QString& text);

// The message of a channel table that has no room for one more.
void ReportChannelTableFull(Station& station);

// Asks the spectrum to redraw (and so to mark the channels again).
void RequestSpectrumRedraw(Station& station);

} // namespace zorvan
