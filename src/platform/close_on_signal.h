#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace zorvan {

// SIGTERM and SIGINT become a call of `close` on the event loop, so that a
// session's end, `kill` or Ctrl+C in a terminal close the window the way its
// close button does (settings written, recording finished) instead of ending
// the process where it stands. One at a time per process.
class CloseOnSignal : public QObject {
public:
    explicit CloseOnSignal(std::function<void()> close);
    ~CloseOnSignal() override;

private:
    std::function<void()> close_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace zorvan
