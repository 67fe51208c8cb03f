#pragma once

#include <QString>
#include <array>

namespace zorvan {

// One of the receiver's IF filters.
struct ReceiverFilter {
    const char* code;       // in the tune command ("00" .. "04")
    int channel;            // its number in channel lists (1 .. 5)
    int plan;               // its number in the scan plan (1 .. 4); 0: the plan does not offer it
    long hertz;             // the bandwidth
    const char* shownName;  // the receiver panel's read-out ("3 кгц")
    const char* listName;   // channel lists, the channel editor and the scan plan ("3 кГц")
    const char* editorText; // what the channel editor's button writes (its "3" has its own spelling)
};

// One of the receiver's demodulation modes.
struct ReceiverMode {
    const char* code;             // in the tune command
    int channel;                  // its number in channel lists
    int plan;                     // its number in the scan plan, also the channel editor's button order
    const char* shownName;        // the receiver panel's read-out ("CW")
    const char* listName;         // channel lists, the channel editor and the scan plan ("SW")
    const char* rigName;          // network clients' name (Hamlib's: NFM is "FM")
    const char* defaultFilter;    // the filter code its panel button chooses
    std::array<bool, 5> filters;  // the filters it takes, in filter order
    long usualHertz;              // the bandwidth it is usually heard through (foreign lists, delay measuring)
};

// In filter-code order.
inline constexpr std::array<ReceiverFilter, 5> kReceiverFilters = {{
    {"00", 1, 0, 3000, "3 кгц", "3 кГц", "3 Кгц"},
    {"01", 2, 1, 6000, "6 кгц", "6 кГц", "6 кГц"},
    {"02", 3, 2, 15000, "15 кгц", "15 кГц", "15 кГц"},
    {"03", 4, 3, 50000, "50 кгц", "50 кГц", "50 кГц"},
    {"04", 5, 4, 230000, "230 кгц", "230 кГц", "230 кГц"},
}};

// In mode-code order; "04" is not a mode.
inline constexpr std::array<ReceiverMode, 6> kReceiverModes = {{
    {"00", 7, 4, "LSB", "LSB", "LSB", "01", {true, true, false, false, false}, 2800},
    {"01", 1, 5, "USB", "USB", "USB", "01", {true, true, false, false, false}, 2800},
    {"02", 2, 3, "AM", "AM", "AM", "02", {true, true, true, true, false}, 6000},
    {"03", 3, 6, "CW", "SW", "CW", "01", {true, true, false, false, false}, 500},
    {"05", 5, 1, "NFM", "NFM", "FM", "03", {false, true, true, true, false}, 12500},
    {"06", 6, 2, "WFM", "WFM", "WFM", "04", {false, false, false, true, true}, 200000},
}};

// Look-ups; nullptr for what the receiver does not have (numbers 0 and below
// are no one's: they stand for "none" where they are stored).
const ReceiverMode* ModeOfCode(const QString& code);
const ReceiverMode* ModeOfChannel(int channel);
const ReceiverMode* ModeOfPlan(int plan);
const ReceiverMode* ModeOfRigName(const char* name);
const ReceiverFilter* FilterOfCode(const QString& code);
const ReceiverFilter* FilterOfChannel(int channel);
const ReceiverFilter* FilterOfPlan(int plan);

// Whether a mode takes a filter.
bool ModeTakes(const ReceiverMode& mode, const ReceiverFilter& filter);
// The filter of those a mode takes nearest a bandwidth by ratio (12.5 kHz lies
// nearer 15 than 6, 100 kHz nearer 50 than 230); a tie keeps the narrower.
// Without a mode, any filter. nullptr for no bandwidth.
const ReceiverFilter* NearestFilter(const ReceiverMode* mode, double hertz);
// The filter a mode is usually heard through: the nearest to its usual bandwidth.
const ReceiverFilter& UsualFilter(const ReceiverMode& mode);

} // namespace zorvan
