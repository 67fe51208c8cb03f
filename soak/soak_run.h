#pragma once

#include <QString>
#include <QStringList>

namespace zorvan::soak {

// One run of the whole station in simulated time.
struct SoakOptions {
    quint32 seed = 1;
    double hours = 0.1;       // simulated hours
    int receiverFallMs = 10;  // the receiver's squelch tail plus decay (0: it falls at once)
    QString folder;           // where the station's files go (a fresh temporary folder when empty)
    bool verbose = false;     // the whole trace on standard error
    bool holds = true;        // the operator's plans may hold (and record) what they find
};

struct SoakResult {
    bool passed = true;
    QString failure;        // the first invariant broken, with what broke it
    QStringList traceTail;  // the last seconds before it
    QByteArray digest;      // of the trace and every file written: one seed, one digest
    double simulatedHours = 0;
    int operatorActions = 0;
    int faults = 0;
    int boxes = 0;
    long long tunes = 0;
    int recordings = 0;     // recordings whose files were read back and judged
    int paceStretches = 0;  // stretches of undisturbed sweeping whose pace was judged
    double lowestPace = 1;  // the lowest share of its pace one of them kept
};

SoakResult runSoak(const SoakOptions& options);

} // namespace zorvan::soak
