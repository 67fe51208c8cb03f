/*
 * Carries SIGTERM and SIGINT through a pipe from the signal handler, where few calls are allowed,
 * to the event loop, where close_ may do ordinary work. Handlers are installed only once pipe and
 * notifier exist, and removed before these go.
 */
#include "platform/close_on_signal.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zorvan {

namespace {

// The handler may only write a byte; the notifier reads it on the event loop.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

CloseOnSignal::CloseOnSignal(std::function<void()> close) : close_(std::move(close)) {
    // On failure notifier_ stays null, which tells the destructor there is nothing to undo.
    // O_NONBLOCK lets the read loop end on an empty pipe.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Signals that pile up are drained together and cause one close.
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        if (close_) close_();
    });
    handle(SIGTERM, onSignal);
    handle(SIGINT, onSignal);
}

CloseOnSignal::~CloseOnSignal() {
    if (!notifier_) return;
    handle(SIGTERM, SIG_DFL);
    handle(SIGINT, SIG_DFL);
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

} // namespace zorvan
