#pragma once

#include <QString>

namespace zorvan {

struct Station;

// What the level bars' right-click menu says for the server's default source.
inline constexpr char kDefaultSourceText[] = "по умолчанию (источник звукового сервера)";

// Gives the recorder's level bars a right-click menu of the sound server's
// capture sources, by description, the one in use checked.
void wireSoundSourceMenu(Station& station);
// Captures from the source of this name from now on (empty: the server's
// default): kept in the settings file, and a running monitoring stream is
// opened again on it. A running recording keeps its stream until it ends.
void ChooseSoundSource(Station& station, const QString& name);

} // namespace zorvan
