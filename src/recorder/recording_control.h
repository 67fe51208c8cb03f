#pragma once

#include <QString>

namespace zorvan {

struct Station;

void EnableRecording(Station& station);
void DisableRecording(Station& station);

} // namespace zorvan
