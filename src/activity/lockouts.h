#pragma once

#include <QString>

namespace zorvan {

struct Station;
class PictureBox;

// `lockouts.txt` beside the settings file: read at start-up, the skipped
// lines named in one message.
void LoadLockouts(Station& station);
// "исключить частоту": adds f (unless already there), saves the list and
// redraws the marks. The status text says what happened.
void AddLockout(Station& station, double frequencyMHz, const QString& comment);
// The activity window's "удалить" and "очистить".
void RemoveLockout(Station& station, int index);
void ClearLockouts(Station& station);
// Thin grey marks of the locked-out frequencies on the spectrum's axis.
void DrawLockoutMarks(Station& station, PictureBox& spectrum);

} // namespace zorvan
