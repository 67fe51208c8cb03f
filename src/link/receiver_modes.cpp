/*
 * Looks up the receiver's modes and filters in two constant tables by linear scan. Results point
 * into those tables, so callers own nothing and the pointers stay valid. NearestFilter combines
 * both tables, and UsualFilter builds on it.
 */
#include "link/receiver_modes.h"

#include <cmath>
#include <cstring>

namespace zorvan {

namespace {

template <typename Row, std::size_t N, typename Match>
const Row* find(const std::array<Row, N>& table, Match match) {
    for (const Row& row : table)
        if (match(row)) return &row;
    return nullptr;
}

} // namespace

const ReceiverMode* ModeOfCode(const QString& code) {
    return find(kReceiverModes, [&](const ReceiverMode& m) { return code == QLatin1String(m.code); });
}

const ReceiverMode* ModeOfChannel(int channel) {
    return channel > 0 ? find(kReceiverModes, [&](const ReceiverMode& m) { return m.channel == channel; }) : nullptr;
}

const ReceiverMode* ModeOfPlan(int plan) {
    return plan > 0 ? find(kReceiverModes, [&](const ReceiverMode& m) { return m.plan == plan; }) : nullptr;
}

const ReceiverMode* ModeOfRigName(const char* name) {
    return find(kReceiverModes, [&](const ReceiverMode& m) { return std::strcmp(m.rigName, name) == 0; });
}

const ReceiverFilter* FilterOfCode(const QString& code) {
    return find(kReceiverFilters, [&](const ReceiverFilter& f) { return code == QLatin1String(f.code); });
}

const ReceiverFilter* FilterOfChannel(int channel) {
    return channel > 0 ? find(kReceiverFilters, [&](const ReceiverFilter& f) { return f.channel == channel; })
                       : nullptr;
}

// The guard matters here: the 3 kHz filter has plan number 0, so without it a plan of 0 would find
// that row.
const ReceiverFilter* FilterOfPlan(int plan) {
    return plan > 0 ? find(kReceiverFilters, [&](const ReceiverFilter& f) { return f.plan == plan; }) : nullptr;
}

// The index comes from the filter's address, so it must be an element of kReceiverFilters itself,
// not a copy.
bool ModeTakes(const ReceiverMode& mode, const ReceiverFilter& filter) {
    return mode.filters[std::size_t(&filter - kReceiverFilters.data())];
}

const ReceiverFilter* NearestFilter(const ReceiverMode* mode, double hertz) {
    // Written as a negation so that NaN is refused too.
    if (!(hertz > 0)) return nullptr;
    const ReceiverFilter* best = nullptr;
    double bestDistance = 0;
    for (const ReceiverFilter& f : kReceiverFilters) {
        if (mode && !ModeTakes(*mode, f)) continue;
        // The logarithm compares ratios: 12500 Hz is 0.18 from 15000 and 0.73 from 6000, so 15 kHz
        // wins.
        const double distance = std::abs(std::log(hertz / double(f.hertz)));
        if (!best || distance < bestDistance) best = &f, bestDistance = distance;
    }
    return best;
}

// The dereference relies on every mode row having a positive usualHertz and at least one filter.
const ReceiverFilter& UsualFilter(const ReceiverMode& mode) { return *NearestFilter(&mode, double(mode.usualHertz)); }

} // namespace zorvan
