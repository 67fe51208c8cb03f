#pragma once

#include "activity/activity_file.h"
#include "activity/activity_recorder.h"
#include "activity/lockout_list.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace zorvan {

// Records of this run the activity window can show.
inline constexpr std::size_t kRecentRecords = 10000;

// What the station heard and what it is told to pass over.
struct ActivityState {
    bool loggingOn = true; // off only to measure what logging costs
    ActivityRecorder recorder;
    ActivityFile file;
    std::deque<ActivityRecord> recent; // oldest first, at most kRecentRecords
    bool fileErrorShown = false;       // one message per run
    bool seekWasRunning = false;       // the seek ran at the last seek feed
    qint64 seekFoundTune = 0;          // the tune a seek stopped on (a HeardLevels id)
    qint64 heardFromMs = 0;            // capture time the next look of a hold or the panel starts from

    std::vector<Lockout> lockouts;
    QString lockoutPath;

    QString statusText; // the last word of "добавить в каналы" / "исключить частоту"

    // The activity window, made on first use; told of every new record.
    QWidget* window = nullptr;
    std::function<void(const ActivityRecord&)> recordAdded;
    std::function<void()> lockoutsChanged;
};

} // namespace zorvan
