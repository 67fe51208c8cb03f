#pragma once

#include <optional>

class QMenu;

namespace zorvan {

struct Station;

// The activity entries of a view's context menu: "журнал активности…", and
// where the view has a frequency, "добавить в каналы" and "исключить частоту"
// for it. Appends to whatever the view's menu already holds.
void AppendActivityActions(Station& station, QMenu& menu, std::optional<double> frequencyMHz);

// Right-click menus on the signal log (Picture9), the receiver panel's status
// display (Picture3) and the spectrum (Picture1, at the marked frequency).
void wireActivity(Station& station);

} // namespace zorvan
