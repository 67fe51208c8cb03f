#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace zorvan {

// Where a transmission was heard.
enum class ActivitySource { Sweep, Hold, Seek, Channel, Manual };

// "sweep", "hold", "seek", "channel", "manual": the words of the activity file.
QString SourceName(ActivitySource source);
std::optional<ActivitySource> SourceOfName(const QString& name);

// One look at the receiver: what it heard, where, and on what terms.
struct ActivityObservation {
    QDateTime time;
    double frequencyMHz = 0;
    double level = 0;
    double threshold = 0; // heard when level > threshold
    ActivitySource source = ActivitySource::Manual;
    double stepMHz = 0; // the sweep's step: neighbours within it belong together
    int channel = -1;   // channel number of a channel-scan hit; −1 none
    int pass = 0;       // sweep pass; 0 none
    // A sweep step tuned before the sweep went back to a station it had
    // passed, decided while it confirms or holds there.
    bool steppedPast = false;
    QString file;       // recording running now, if any
    // How the receiver was set, for "добавить в каналы".
    QString modeCode;   // receiver codes, "05" …
    QString filterCode; // "00" … "04"
    double squelch = 0;
};

// One transmission, as kept in the activity file.
struct ActivityRecord {
    QDateTime start;
    double frequencyMHz = 0; // to 1 kHz
    double peakLevel = 0;
    double seconds = 0; // from the start to the last time it was heard
    ActivitySource source = ActivitySource::Manual;
    int channel = -1;
    int pass = 0;
    QString file;
    QString modeCode;
    QString filterCode;
    double squelch = 0;
};

} // namespace zorvan
