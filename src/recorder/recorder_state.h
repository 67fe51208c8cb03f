#pragma once

#include "platform/ini_file.h"

#include <QString>

namespace zorvan {

// Recorder settings carried in the settings file.
struct Mp3Settings {
    int mp3Type = 0;
    int vbrMinBitrate = 256;
    int vbrMaxBitrate = 320;
    int vbrQuality = 2;
    int vbrRoutine = 0;
    int abrAverageBitrate = 128;
    int cbrBitrate = 192;
    QString lamePath;
    // The sound server's source the station captures from; empty: its default.
    QString captureSource;
    // Time from a tune command's write to its sound at the receiver's output;
    // the default is what `zorvan --measure-delay` finds on the simulator.
    int receiverDelayMs = kDefaultReceiverDelayMs;
    static constexpr int kDefaultReceiverDelayMs = 8;
    // How much that time varies from tune to tune (largest less smallest).
    int receiverDelaySpreadMs = kDefaultReceiverDelaySpreadMs;
    static constexpr int kDefaultReceiverDelaySpreadMs = 10;
    // From the write of a tune that leaves a station to its sound having gone
    // (a squelch tail, a decay); the default is the simulator's, as above.
    int receiverFallMs = kDefaultReceiverFallMs;
    static constexpr int kDefaultReceiverFallMs = 8;
};

// Shown after the caption while the monitoring stream has no sound server.
inline constexpr char kSoundLostCaption[] = " — нет звукового входа";

// Level meter and recording control state.
struct RecorderState {
    // Level meter
    double signalLevel = 0;
    double gainedLevel = 0;
    bool monitoringActive = false; // monitoring is wanted (it may be lost)
    int pausedSeekDirection = 0; // the seek that waits for the sound
    int silentRetries = 0;       // tries that found the reopened stream still silent
    // The watch on the monitoring stream's sound (monotonic ms): the chunk count
    // it saw last, when that count last moved, and when it last looked.
    qint64 watchedChunks = -1;
    qint64 soundSeenMs = 0;
    qint64 soundWatchedMs = 0;
    // When prompt capture was last wanted (monotonic ms): see KeepSoundPace.
    qint64 promptSoundWantedMs = 0;
    bool decibelScale = false;
    int peakIndex = 0;
    bool peakStarted = false;

    // Recording control
    bool recordState = false;
    int manualRecording = 0;
    int autoRecordEnabled = 0;
    int autoRecordActive = 0;
    // An automatic start failed (its message shown once): no further attempt
    // until "авто запись" is pressed or a folder is chosen again.
    bool autoRecordFailed = false;
    // A recording of this run of automatic recordings has failed and been reported.
    bool automaticFailureReported = false;
    QString audioFolder;

    // Settings file
    QString iniPath;
    Mp3Settings mp3Settings;
    IniFile iniFile;      // read at start-up, written back at shut-down
    QString iniReadError; // why a file that is there could not be read
};

} // namespace zorvan
