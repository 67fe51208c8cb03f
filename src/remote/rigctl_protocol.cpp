#include "remote/rigctl_protocol.h"

#include <array>
#include <charconv>
#include <cmath>

namespace zorvan::remote {

namespace {

using Kind = RigCommand::Kind;

// One command the protocol knows: its one-letter form (0: long form only),
// its long name (also the header of the extended answer) and how many
// arguments it takes.
struct CommandForm {
    unsigned char letter;
    const char* name;
    Kind kind;
    int argCount;
};

constexpr std::array<CommandForm, 20> kCommands{{
    {'f', "get_freq", Kind::GetFreq, 0},
    {'F', "set_freq", Kind::SetFreq, 1},
    {'m', "get_mode", Kind::GetMode, 0},
    {'M', "set_mode", Kind::SetMode, 2},
    {'l', "get_level", Kind::GetLevel, 1},
    {'L', "set_level", Kind::SetLevel, 2},
    {'v', "get_vfo", Kind::GetVfo, 0},
    {'V', "set_vfo", Kind::SetVfo, 1},
    {'s', "get_split_vfo", Kind::GetSplitVfo, 0},
    {'S', "set_split_vfo", Kind::SetSplitVfo, 2},
    {'t', "get_ptt", Kind::GetPtt, 0},
    {'T', "set_ptt", Kind::SetPtt, 1},
    {0x8b, "get_dcd", Kind::GetDcd, 0},
    {'q', "quit", Kind::Quit, 0},
    {'Q', "quit", Kind::Quit, 0},
    {0, "get_vfo_info", Kind::GetVfoInfo, 1},
    {0, "chk_vfo", Kind::CheckVfo, 0},
    {0, "dump_state", Kind::DumpState, 0},
    {0, "get_powerstat", Kind::GetPowerStatus, 0},
    {0, "get_lock_mode", Kind::GetLockMode, 0},
}};

const CommandForm* formOf(Kind kind) {
    for (const CommandForm& c : kCommands)
        if (c.kind == kind) return &c;
    return nullptr;
}

struct ModeSpec {
    RigMode mode;
    const char* name;
};
constexpr std::array<ModeSpec, 6> kModes{{
    {RigMode::LSB, "LSB"},
    {RigMode::USB, "USB"},
    {RigMode::AM, "AM"},
    {RigMode::CW, "CW"},
    {RigMode::FM, "FM"},
    {RigMode::WFM, "WFM"},
}};

struct LevelSpec {
    RigLevel level;
    const char* name;
};
constexpr std::array<LevelSpec, 4> kLevels{{
    {RigLevel::Strength, "STRENGTH"},
    {RigLevel::RawStrength, "RAWSTR"},
    {RigLevel::Squelch, "SQL"},
    {RigLevel::Volume, "AF"},
}};

// The VFO names clients write ("None" is refused as a bad argument, as the
// daemon does). The receiver has one VFO: "VFOA", also named as the current
// one ("currVFO") or the receiving one ("RX"), which the daemon takes for
// whatever VFO is in use.
constexpr std::array<const char*, 18> kVfoNames{
    "VFOA",  "VFOB",  "VFOC", "currVFO", "MEM",  "VFO",  "TX",       "RX",      "Main",
    "MainA", "MainB", "MainC", "Sub",    "SubA", "SubB", "SubC", "otherVFO", "AllVFOs",
};

bool knownVfo(const std::string& name) {
    for (const char* n : kVfoNames)
        if (name == n) return true;
    return false;
}

bool theOneVfo(const std::string& name) {
    return name == "VFOA" || name == "currVFO" || name == "RX";
}

// PTT states: off, on, on with the microphone, on with data.
constexpr long kPttOff = 0;
constexpr long kPttHighest = 3;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool isSeparatorPrefix(char c) {
    return c == '+' || c == ';' || c == '|' || c == ',';
}

// A whole token as a finite number (no locale: clients write a period).
bool finiteNumber(const std::string& token, double& out) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+') ++first; // from_chars takes no plus sign
    const auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && std::isfinite(out);
}

bool wholeNumber(const std::string& token, long& out) {
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), out);
    return ec == std::errc() && end == token.data() + token.size();
}

// Checks a command's arguments and fills its values; false refuses them.
bool readArguments(RigCommand& c) {
    switch (c.kind) {
    case Kind::SetFreq:
        return finiteNumber(c.args[0], c.hz) && c.hz >= kRigLowestHz && c.hz <= kRigHighestHz;
    case Kind::SetMode: {
        bool known = false;
        for (const ModeSpec& m : kModes)
            if (c.args[0] == m.name) known = true, c.mode = m.mode;
        return known && wholeNumber(c.args[1], c.passbandHz) && c.passbandHz >= -1;
    }
    case Kind::GetLevel:
    case Kind::SetLevel: {
        bool known = false;
        for (const LevelSpec& l : kLevels)
            if (c.args[0] == l.name) known = true, c.level = l.level;
        if (!known) return false;
        if (c.kind == Kind::GetLevel) return true;
        if (c.level != RigLevel::Squelch && c.level != RigLevel::Volume) {
            c.error = kRigNotAvailable;
            return true;
        }
        return finiteNumber(c.args[1], c.value) && c.value >= 0 && c.value <= 1;
    }
    case Kind::GetVfoInfo:
        return c.args[0] == "VFOA" || c.args[0] == "currVFO";
    // A receive-only receiver with one VFO: what keeps it so is a no-op; a
    // second VFO, split or transmitting is not there to have.
    case Kind::SetVfo:
        if (!knownVfo(c.args[0])) return false;
        if (!theOneVfo(c.args[0])) c.error = kRigNotAvailable;
        return true;
    case Kind::SetSplitVfo: {
        long split = 0;
        if (!wholeNumber(c.args[0], split) || !knownVfo(c.args[1])) return false;
        // With split off the transmit VFO is never used, whichever it is named.
        if (split != 0) c.error = kRigNotAvailable;
        return true;
    }
    case Kind::SetPtt: {
        long ptt = 0;
        if (!wholeNumber(c.args[0], ptt) || ptt < kPttOff || ptt > kPttHighest) return false;
        if (ptt != kPttOff) c.error = kRigNotAvailable;
        return true;
    }
    default:
        return true;
    }
}

std::string number(long long v) {
    return std::to_string(v);
}

// A level as the daemon prints a float: six decimals, a period whatever the locale.
std::string sixDecimals(double v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return ec == std::errc() ? std::string(buf, end) : std::string("0.000000");
}

std::string levelText(RigLevel level, const RigReadings& r) {
    switch (level) {
    case RigLevel::Strength:
        return number(r.strengthDb);
    case RigLevel::RawStrength:
        return number(r.rawStrength);
    case RigLevel::Squelch:
        return sixDecimals(r.squelch);
    case RigLevel::Volume:
        return sixDecimals(r.volume);
    }
    return {};
}

// A query's values with the labels of the extended answer.
struct Field {
    const char* label; // nullptr: the value alone, also in the extended answer
    std::string value;
};

std::vector<Field> queryFields(const RigCommand& c, const RigReadings& r) {
    switch (c.kind) {
    case Kind::GetFreq:
        return {{"Frequency", number(r.hz)}};
    case Kind::GetMode:
        return {{"Mode", r.mode}, {"Passband", number(r.passbandHz)}};
    case Kind::GetLevel:
        return {{nullptr, levelText(c.level, r)}};
    case Kind::GetVfo:
        return {{"VFO", "VFOA"}};
    case Kind::GetSplitVfo:
        return {{"Split", "0"}, {"TX VFO", "VFOA"}};
    case Kind::GetPtt:
        return {{"PTT", "0"}};
    case Kind::GetDcd:
        return {{"DCD", r.carrier ? "1" : "0"}};
    case Kind::GetPowerStatus:
        return {{"Power Status", "1"}};
    case Kind::GetLockMode:
        return {{"Locked", "0"}};
    case Kind::GetVfoInfo:
        return {{"Freq", number(r.hz)},
                {"Mode", r.mode},
                {"Width", number(r.passbandHz)},
                {"Split", "0"},
                {"SatMode", "0"}};
    default:
        return {};
    }
}

bool isSetting(Kind k) {
    return k == Kind::SetFreq || k == Kind::SetMode || k == Kind::SetLevel || k == Kind::SetVfo ||
           k == Kind::SetSplitVfo || k == Kind::SetPtt;
}

int applySetting(const RigCommand& c, RigBackend& backend) {
    switch (c.kind) {
    case Kind::SetFreq:
        return backend.setFrequency(c.hz);
    case Kind::SetMode:
        return backend.setMode(c.mode, c.passbandHz);
    case Kind::SetLevel:
        return backend.setLevel(c.level, c.value);
    case Kind::SetVfo:
    case Kind::SetSplitVfo:
    case Kind::SetPtt:
        return kRigOk; // already so: nothing to change, whatever the station is doing
    default:
        return kRigNotImplemented;
    }
}

std::string report(int code) {
    return "RPRT " + std::to_string(code);
}

// Header of the extended answer: the long name, then the arguments as written.
std::string header(const RigCommand& c) {
    std::string h = std::string(formOf(c.kind)->name) + ":";
    for (const std::string& a : c.args)
        h += " " + a;
    return h;
}

void answerOne(const RigCommand& c, RigBackend& backend, RigAnswer& out) {
    std::string& t = out.text;
    const bool extended = c.separator != 0;
    const char sep = c.separator;
    if (c.kind == Kind::Unknown) {
        t += report(kRigNotImplemented) + "\n";
        return;
    }
    if (c.kind == Kind::Quit) {
        t += report(kRigOk) + "\n";
        out.close = true;
        return;
    }
    if (c.kind == Kind::CheckVfo) {
        t += extended ? "ChkVFO: 0\n" : "0\n";
        return;
    }
    int code = c.error;
    std::vector<Field> fields;
    if (code == kRigOk) {
        if (isSetting(c.kind))
            code = applySetting(c, backend);
        else if (c.kind != Kind::DumpState)
            fields = queryFields(c, backend.read());
    }
    if (!extended) {
        if (code != kRigOk || isSetting(c.kind)) {
            t += report(code) + "\n";
        } else if (c.kind == Kind::DumpState) {
            t += RigDumpState();
        } else {
            for (const Field& f : fields)
                t += f.value + "\n";
            // The daemon follows this one answer with a report; clients expect it.
            if (c.kind == Kind::GetLockMode) t += report(kRigOk) + "\n";
        }
        return;
    }
    t += header(c) + sep;
    if (code == kRigOk && c.kind == Kind::DumpState) t += RigDumpState();
    if (code == kRigOk)
        for (const Field& f : fields)
            t += (f.label ? std::string(f.label) + ": " : std::string()) + f.value + sep;
    t += report(code) + "\n";
}

} // namespace

const char* RigModeName(RigMode mode) {
    for (const ModeSpec& m : kModes)
        if (m.mode == mode) return m.name;
    return "";
}

std::vector<RigCommand> ParseRigLine(std::string_view line) {
    std::vector<RigCommand> commands;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < line.size() && isBlank(line[i]))
            ++i;
    };
    const auto token = [&] {
        const std::size_t from = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        return std::string(line.substr(from, i - from));
    };
    for (;;) {
        skipBlanks();
        if (i >= line.size()) break;
        RigCommand c;
        if (isSeparatorPrefix(line[i])) {
            c.separator = line[i] == '+' ? '\n' : line[i];
            if (++i >= line.size() || isBlank(line[i])) { // a prefix without a command
                commands.push_back(c);
                break;
            }
        }
        const CommandForm* form = nullptr;
        if (line[i] == '\\') {
            ++i;
            const std::string name = token();
            for (const CommandForm& s : kCommands)
                if (name == s.name) form = &s;
        } else {
            const auto letter = static_cast<unsigned char>(line[i++]);
            for (const CommandForm& s : kCommands)
                if (s.letter != 0 && s.letter == letter) form = &s;
        }
        if (!form) {
            commands.push_back(c); // Kind::Unknown
            break;
        }
        c.kind = form->kind;
        for (int a = 0; a < form->argCount; ++a) {
            skipBlanks();
            if (i >= line.size()) break;
            c.args.push_back(token());
        }
        const bool complete = int(c.args.size()) == form->argCount;
        if (!complete || !readArguments(c)) {
            if (c.error == kRigOk) c.error = kRigInvalid;
        }
        commands.push_back(std::move(c));
        if (!complete) break; // the line ended early
    }
    return commands;
}

RigAnswer AnswerRigLine(std::string_view line, RigBackend& backend) {
    RigAnswer out;
    for (const RigCommand& c : ParseRigLine(line)) {
        answerOne(c, backend, out);
        if (out.close) break;
    }
    return out;
}

const std::string& RigDumpState() {
    // A receive-only rig of 0.1-3300 MHz. Modes: AM 0x1, CW 0x2, USB 0x4,
    // LSB 0x8, FM 0x20, WFM 0x40. The first filter of a mode is its default.
    // Levels read: AF 0x8, SQL 0x20, RAWSTR 0x4000000, STRENGTH 0x40000000;
    // levels set: AF, SQL. A client refuses any level missing from these masks.
    static const std::string block = "1\n" // protocol version
                                     "2\n" // rig model
                                     "0\n" // ITU region
                                     "100000.000000 3300000000.000000 0x6f -1 -1 0x1 0x0\n" // receive range
                                     "0 0 0 0 0 0 0\n"
                                     "0 0 0 0 0 0 0\n" // no transmit range
                                     "0x6f 1000\n"     // tuning step
                                     "0 0\n"
                                     "0xc 6000\n0xc 3000\n"                       // LSB, USB
                                     "0x2 6000\n0x2 3000\n"                       // CW
                                     "0x1 15000\n0x1 3000\n0x1 6000\n0x1 50000\n" // AM
                                     "0x20 50000\n0x20 6000\n0x20 15000\n"        // FM
                                     "0x40 230000\n0x40 50000\n"                  // WFM
                                     "0 0\n"
                                     "0\n0\n0\n0\n"       // RIT, XIT, IF shift, announces
                                     "\n\n"               // no preamplifier, no attenuator
                                     "0x0\n0x0\n"         // functions
                                     "0x44000028\n0x28\n" // levels read, levels set
                                     "0x0\n0x0\n"         // parameters
                                     "vfo_ops=0x0\n"
                                     "ptt_type=0x0\n"
                                     "targetable_vfo=0x0\n"
                                     "has_set_vfo=0\n"
                                     "has_get_vfo=0\n"
                                     "has_set_freq=1\n"
                                     "has_get_freq=1\n"
                                     "done\n";
    return block;
}

} // namespace zorvan::remote
