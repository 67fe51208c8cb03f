#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace zorvan::rxsim {

// The receiver's end of a pseudo-terminal: the station opens devicePath() as
// its serial port. The far end stays open while the station closes and reopens
// its port, so the device never hangs up under it.
class PtyEndpoint : public QObject {
public:
    PtyEndpoint();
    ~PtyEndpoint() override;

    // False with `error` set when no pseudo-terminal could be made.
    bool open(QString& error);
    QString devicePath() const { return path_; }
    // Called with every chunk of bytes the station writes.
    void onBytes(std::function<void(const char*, std::size_t)> f) { onBytes_ = std::move(f); }
    // Bytes to the station.
    void send(const std::string& bytes);

private:
    void readAvailable();

    int master_ = -1;
    int slave_ = -1;
    QString path_;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void(const char*, std::size_t)> onBytes_;
};

} // namespace zorvan::rxsim
