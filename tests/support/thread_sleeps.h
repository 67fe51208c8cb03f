#pragma once

#include <sys/resource.h>

namespace zorvan::test {

// How often the calling thread has gone to sleep so far (its voluntary context
// switches). Any wait — for a device, a timeout, a lock — adds at least one,
// however short; a call that only takes what is there adds none. This tells a
// call that waits from one that does not without timing it.
inline long threadSleeps() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
}

} // namespace zorvan::test
