/*
 * Applies parsed commands to the receiver's state and words the answers to requests. Volume,
 * squelch, antenna and power have fields of their own, and other values go into maps, so a request
 * must look where applyCommand stored the value. Only a request returns text, and it leaves the
 * state unchanged.
 */
#include "sim/receiver_state.h"

namespace zorvan::sim {

namespace {

// The registers of the level and antenna commands.
constexpr char kVolumeRegister[] = "40";
constexpr char kSquelchRegister[] = "41";
constexpr char kAntennaRegister[] = "47";

// Keeps the low eight bits only, as two upper-case digits: 200 gives "C8".
std::string twoHex(int v) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[(v >> 4) & 15], kHex[v & 15]};
}

// The answer to a request: its head followed by the value the receiver holds
// for it, "00" where it holds none.
std::string answerTo(const ReceiverState& s, std::string text) {
    // The text must still end in its "?" here, with or without the dot: "J40?." and "J40?" both
    // leave "J40", which at volume 200 is answered "J40C8" and the line end.
    if (!text.empty() && text.back() == '.') text.pop_back();
    text.pop_back(); // the "?"
    std::string value = "00";
    // Power is held in its own field, not among the settings, so it is asked for first.
    if (text == "H1") {
        value = s.powerOn ? "01" : "00";
    } else if (text.size() == 3 && text[0] == 'J') {
        const std::string reg = text.substr(1);
        if (reg == kVolumeRegister) value = twoHex(s.volume);
        else if (reg == kSquelchRegister) value = twoHex(s.squelch);
        else if (reg == kAntennaRegister) value = s.antennaOn ? "01" : "00";
        else if (auto it = s.registers.find(reg); it != s.registers.end()) value = twoHex(it->second);
    } else if (auto it = s.settings.find(text); it != s.settings.end()) {
        value = it->second;
    }
    return text + value + "\r\n";
}

} // namespace

long long halfBandwidthHz(const std::string& filterCode) {
    if (filterCode == "00") return 1500;
    if (filterCode == "01") return 3000;
    if (filterCode == "02") return 7500;
    if (filterCode == "03") return 25000;
    if (filterCode == "04") return 115000;
    return 0;
}

std::string applyCommand(ReceiverState& s, const SimCommand& c) {
    using K = SimCommand::Kind;
    switch (c.kind) {
    case K::Tune:
        s.frequencyHz = c.hz;
        s.modeCode = c.mode;
        s.filterCode = c.filter;
        break;
    case K::Level:
        if (c.reg == kVolumeRegister) s.volume = c.value;
        else if (c.reg == kSquelchRegister) s.squelch = c.value;
        else if (c.reg == kAntennaRegister) s.antennaOn = c.value != 0;
        else s.registers[c.reg] = c.value;
        break;
    case K::Power:
        s.powerOn = c.value != 0;
        break;
    case K::Setting: {
        std::string t = c.text;
        if (!t.empty() && t.back() == '.') t.pop_back();
        // The first two characters are the key, so a later text with the same start replaces the
        // earlier one: "G301" stores "01" under "G3", and "G3?" then answers "G301". A longer head
        // such as "G30?" finds no key and gets "00".
        s.settings[t.substr(0, 2)] = t.substr(2);
        break;
    }
    case K::Request:
        return answerTo(s, c.text);
    case K::Malformed:
        ++s.malformed;
        break;
    }
    return {};
}

} // namespace zorvan::sim
