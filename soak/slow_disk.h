#pragma once

#include "platform/virtual_time.h"

namespace zorvan::soak {

// A slow disk: while one lives, every write into a regular file holds the
// thread that makes it for `msPerWrite` of virtual time before the write is
// made, as a disk slow to take data holds a program's thread in write(). It
// works below every writer the station has (Qt's files and saves, its own
// saves, SQLite), by standing in for the system's write calls in this program.
class SlowDisk {
public:
    SlowDisk(VirtualTime& time, int msPerWrite);
    ~SlowDisk();
    SlowDisk(const SlowDisk&) = delete;
    SlowDisk& operator=(const SlowDisk&) = delete;

    // Writes held so far, and how long in all.
    long long writes() const { return writes_; }
    qint64 heldMs() const { return heldMs_; }

    void held(); // one write into a file
    // While paused (the run's own look at the files) writes take no time.
    void setPaused(bool on) { paused_ = on; }
    bool paused() const { return paused_; }

private:
    VirtualTime& time_;
    int msPerWrite_;
    long long writes_ = 0;
    qint64 heldMs_ = 0;
    bool paused_ = false;
};

} // namespace zorvan::soak
