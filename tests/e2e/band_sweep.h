#pragma once

// The band scan as the end-to-end tests and the placement figures drive it:
// one range put in through the editor, the sweep's entries read back by pass.
#include "app/delay_measurement.h"
#include "app/station_hub.h"
#include "bandscan/result_table.h"
#include "bandscan/sweep_engine.h"
#include "e2e/sim_rig.h"
#include "recorder/level_meter.h"

#include <QTest>
#include <vector>

namespace zorvan::test {

// Combo1 entries by index, Combo3 entries by index (= hold code).
inline constexpr int kNfm50 = 2, kNfm15 = 3;
inline constexpr int kNoHold = 0, kHold10s = 1;

// Two stations 500 kHz apart with nothing between them; always on.
inline constexpr char kTwoStationBand[] = "145.200 NFM 200 1000 0 0\n"
                                          "145.700 NFM 160 1250 0 0\n";
// Four stations, one of them between two 10 kHz steps; always on.
inline constexpr char kFourStationBand[] = "145.200 NFM 200 1000 0 0\n"
                                           "145.305 NFM 180 1250 0 0\n"
                                           "145.450 NFM 160  800 0 0\n"
                                           "145.620 NFM 220 2000 0 0\n";

// The band-scan panel with one range of the plan, put in as the operator does:
// the editor's boxes, mode and hold choices, squelch bar, antenna on, "добавить".
inline void planOneRange(RealPartsRig& r, const char* start, const char* end, const char* stepKHz, int mode, int hold) {
    r.op.press("Command96"); // "сканирование диапазона"
    r.type("Text1", start);
    r.type("Text2", end);
    r.type("Text3", stepKHz);
    r.choose("Combo1", mode);
    r.choose("Combo3", hold);
    r.op.scrollTo("VScroll3", -30); // squelch 30: an empty frequency is silent
    r.op.press("Command100");       // antenna on
    r.op.press("Command61");        // "добавить"
}

// The receiver's delay measured on the steady station at `mhz`, as
// `zorvan --measure-delay MHZ` does (the same request): what the operator runs
// first, with --store, on a sound path that is not the one the station's
// defaults were taken on (PipeWire's is longer than PulseAudio's). Needs the
// port open; waits for the capture to deliver. The result (`ok`, else `why`).
inline DelayResult measureDelay(RealPartsRig& r, const char* mhz) {
    DelayOptions options;
    DelayResult failed;
    if (!ParseDelayOptions({QStringLiteral("--measure-delay"), QString::fromLatin1(mhz)}, options, failed.why))
        return failed;
    Station& st = r.rig.station();
    EnsureLevelMonitoring(st);
    if (!r.waitForCapture()) return failed.why = QStringLiteral("the capture brought nothing"), failed;
    DelayMeasurement m(st, options.request);
    // It ends by itself (after three seconds without sound at most): the limit
    // is a guard against hanging.
    if (!QTest::qWaitFor([&] { return !m.step(); }, 300000))
        return failed.why = QStringLiteral("the measurement did not end"), failed;
    return m.result();
}

// The cells the sweep filled in table order, split into passes (a pass marker
// ends one), markers left out.
inline std::vector<std::vector<ResultCell>> passesOf(const Station& st) {
    std::vector<std::vector<ResultCell>> passes(1);
    for (int row = 0; row <= st.sweep.resultRow; ++row)
        for (int list = 0; list < ResultTable::kLists; ++list) {
            const ResultCell& c = st.sweep.resultTable.at(row, list);
            if (c.frequencyMHz == 0) continue;
            if (c.level == kPassMarkerLevel) {
                if (!passes.back().empty()) passes.emplace_back();
                continue;
            }
            passes.back().push_back(c);
        }
    if (passes.back().empty()) passes.pop_back();
    return passes;
}

inline std::vector<ResultCell> entries(const Station& st) {
    std::vector<ResultCell> found;
    for (const auto& pass : passesOf(st)) found.insert(found.end(), pass.begin(), pass.end());
    return found;
}

} // namespace zorvan::test
