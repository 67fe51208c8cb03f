#pragma once

#include "platform/virtual_time.h"
#include "soak/fair_receiver.h"

#include <QString>
#include <functional>
#include <vector>

namespace zorvan {
struct Station;
}

namespace zorvan::soak {

// Follows every recording the station makes, from the moment its file is
// started to the moment it is stopped, and what the receiver put out
// meanwhile. When a recording ends its file is read back: a valid WAV whose
// sizes match its data, as long as the recording (less at most the buffer
// being filled and what the sound server had not handed over yet), holding
// the receiver's sound window by window; a hold's file holds the held
// station's tone, and a hold's or a channel's recording ends within its time.
class RecordingWatch {
public:
    using Say = std::function<void(const QString&)>;
    RecordingWatch(FairReceiver& receiver, VirtualTime& time, Say trace, Say fail);

    // After every event: notes a recording's start and end.
    void follow(const Station& st);
    // The station went away without stopping its recording (a kill): the file
    // is judged as valid only, as it may end anywhere.
    void stationGone();
    // While a fault of the disk is on, the recordings it touches may end
    // short: they are judged as valid only.
    void setDiskFault(bool on);

    int recordingsChecked() const { return checked_; }

private:
    enum class Kind { Operator, Automatic, Hold, Channel };
    struct Open {
        bool active = false;
        QString path;
        Kind kind = Kind::Operator;
        qint64 startMs = 0;
        qint64 writtenBytes = 0;
        bool validOnly = false;
        int heldStation = -1;      // a hold's station (into the band), −1 none heard
        qint64 timeLimitMs = -1;   // a hold's or a channel's time, −1: none
        // What the receiver put out, millisecond by millisecond from the
        // start (its mean square), and how long the held station sounded.
        std::vector<double> expected;
        qint64 heldStationMs = 0;
        qint64 soundMs = 0;
        qint64 followedUntilMs = 0;
    };
    void begin(const Station& st);
    void accumulate(qint64 untilMs);
    void finish(qint64 endMs);
    void judge(const Open& r, qint64 endMs);
    static const char* kindName(Kind k);

    FairReceiver& receiver_;
    VirtualTime& time_;
    Say trace_, fail_;
    Open open_;
    bool diskFault_ = false;
    int checked_ = 0;
};

} // namespace zorvan::soak
