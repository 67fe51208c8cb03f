#include "app/window_timers.h"

#include "activity/activity_feed.h"
#include "link/link_recovery.h"
#include "recorder/sound_recovery.h"

namespace zorvan {

namespace {
// How often a resting tick still looks: a change that came without an event
// of its own is shown within this. Every change the ticks show comes with an
// event (a capture block handed back every 100 ms, serial data, input, another
// timer), which brings the 1 ms pace back at once; the look is a safety net,
// as often as a capture block.
constexpr int kIdleTickMs = 100;
} // namespace

void addWindowTimers(TimerTable& timers) {
    struct Row {
        const char* name;
        int intervalMs;
        bool on;
    };
    static const Row rows[] = {
        {"TMRComm", 1000, false}, {"tmrTimer", 1, true}, {"Timer1", 10, false}, {"Timer10", 1, false},
        {"Timer2", 50, false},    {"Timer3", 30, false}, {"Timer4", 1, true},   {"Timer5", 20, false},
        {"Timer6", 1000, false},  {"Timer7", 50, false}, {"Timer8", 1, false},  {"Timer9", 1, true},
        {"Timer11", 200, false},  {"tmrRelink", kRelinkIntervalMs, false},
        {"tmrSoundRetry", kSoundRetryIntervalMs, false}, {"tmrSoundWatch", kSoundWatchIntervalMs, true},
        {"tmrActivityClose", kActivityCloseIntervalMs, true},
    };
    for (const auto& r : rows) timers.add(r.name, r.intervalMs, r.on);
    // The recorder's tick and the receiver panel's level bar only follow what
    // other events changed (a filled capture buffer, a tune, a click): at rest
    // they need not wake the window every millisecond.
    timers.slowWhenIdle("tmrTimer", kIdleTickMs);
    timers.slowWhenIdle("Timer4", kIdleTickMs);
    // The sound's watch only looks; a stream it gives up is told by a posted call.
    timers.notNews("tmrSoundWatch");
    // The seek loop's tick at rest only shows again what is shown: were it
    // news, each of its twenty ticks a second would bring three 1 ms ticks of
    // both. A tick that moves something (a seek's step, a tune) tells its news.
    timers.notNews("Timer2");
    // The activity's closing tick only files records that ended: nothing the
    // 1 ms ticks show (a record shown in the activity window comes with its
    // own repaint).
    timers.notNews("tmrActivityClose");
}

StationTimers FindStationTimers(TimerTable& t) {
    const auto h = [&t](const char* name) { return t.handle(QString::fromLatin1(name)); };
    return {
        .replies = h("TMRComm"),
        .recorderTick = h("tmrTimer"),
        .redraw = h("Timer1"),
        .replay = h("Timer10"),
        .seek = h("Timer2"),
        .sweepStep = h("Timer3"),
        .levelBar = h("Timer4"),
        .channelStep = h("Timer5"),
        .idle = h("Timer6"),
        .hold = h("Timer7"),
        .endOfScan = h("Timer8"),
        .autoStop = h("Timer9"),
        .channelResume = h("Timer11"),
        .relink = h("tmrRelink"),
        .soundRetry = h("tmrSoundRetry"),
        .soundWatch = h("tmrSoundWatch"),
    };
}

} // namespace zorvan
