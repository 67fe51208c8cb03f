#pragma once

#include <QString>

namespace zorvan {

// The tuning state the receiver is driven from, and the tune command texts.
struct TuningState {
    double tuneMHz = 0;
    double tuneStepMHz = 0;
    QString modeCode;   // two digits, empty until the first choice
    QString filterCode; // two digits
    int seekDirection = 0; // 0 none, 1 up, 2 down

    // Digit groups of the tune command, from tuneMHz in whole hertz.
    long long tuneGHzDigit = 0;
    QString tuneMHzDigits;
    QString tuneKHzDigits;
    QString tuneHzDigits;

    QString tuneCommand;         // built last, CR LF included
    QString lastSentTuneCommand; // handed to SendText last
};

} // namespace zorvan
