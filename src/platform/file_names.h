#pragma once

#include <QString>

namespace zorvan {

// The first name of `path`, `stem_2.ext`, `stem_3.ext`, … that no file has, so a
// file named from the date and time never replaces an earlier one. The suffix
// goes before the last ending of the file name (never into a folder name).
QString firstFreeFileName(const QString& path);

// The n-th name of that series: n = 1 is `path` itself, n >= 2 is `stem_n.ext`.
QString numberedFileName(const QString& path, int n);

} // namespace zorvan
