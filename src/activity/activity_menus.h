#pragma once

#include "platform/context_menu.h"

#include <optional>
#include <vector>

namespace zorvan {

struct Station;

// The activity entries of a view's context menu: "журнал активности…", and
// where the view has a frequency, "добавить в каналы" and "исключить частоту"
// for it. They stand after the view's own entries.
std::vector<MenuEntry> ActivityMenuEntries(Station& station, std::optional<double> frequencyMHz);

// Right-click menus on the signal log (Picture9), the receiver panel's status
// display (Picture3) and the spectrum (Picture1, at the marked frequency).
void wireActivity(Station& station);

} // namespace zorvan
