#pragma once

#include <cstddef>

namespace zorvan {

// Asks the system to back a large buffer that is about to be filled with large
// pages: filling tens of megabytes then costs a few page faults instead of
// thousands. Only a hint: nothing changes when the system declines.
void preferLargePages(const void* data, std::size_t bytes);

} // namespace zorvan
