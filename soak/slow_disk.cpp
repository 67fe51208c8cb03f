#include "soak/slow_disk.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace zorvan::soak {

namespace {
// The system's write calls are the process's, so the disk that slows them is too.
SlowDisk* slowDisk = nullptr;

void maybeHeld(int fd) {
    if (!slowDisk || slowDisk->paused()) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) slowDisk->held();
}
} // namespace

SlowDisk::SlowDisk(VirtualTime& time, int msPerWrite) : time_(time), msPerWrite_(msPerWrite) { slowDisk = this; }

SlowDisk::~SlowDisk() {
    if (slowDisk == this) slowDisk = nullptr;
}

void SlowDisk::held() {
    ++writes_;
    heldMs_ += msPerWrite_;
    time_.hold(msPerWrite_);
}

} // namespace zorvan::soak

// The write calls of this program, Qt's and SQLite's included: each goes to the
// system as it is, after the slow disk (when there is one) has held the thread.
extern "C" {

ssize_t write(int fd, const void* buffer, size_t count) {
    zorvan::soak::maybeHeld(fd);
    return ::syscall(SYS_write, fd, buffer, count);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset) {
    zorvan::soak::maybeHeld(fd);
    return ::syscall(SYS_pwrite64, fd, buffer, count, offset);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
    zorvan::soak::maybeHeld(fd);
    return ::syscall(SYS_pwrite64, fd, buffer, count, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    zorvan::soak::maybeHeld(fd);
    return ::syscall(SYS_writev, fd, parts, count);
}

} // extern "C"
