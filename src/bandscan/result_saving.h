#pragma once

#include <QString>

namespace zorvan {

struct Station;

// Saves the result table into a new file "dd-mm-yy__hh-mm-ss.mdb" in the
// folder of Text20 (the default folder is made when missing). On failure the
// table is untouched, no file is left, and `failure` holds the message text
// with the path and the reason.
bool SaveResults(Station& station, QString& failure);
// " сохранить": saves, then prepares a fresh start from range 1 with an
// empty table. A failed save shows why and clears nothing.
void ManualSave(Station& station);
// "...": loads a saved file as the comparison base. A cancelled dialog or a
// file that cannot be read changes nothing.
void LoadComparisonBase(Station& station);

} // namespace zorvan
