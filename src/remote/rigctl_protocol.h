#pragma once

#include <string>
#include <string_view>
#include <vector>

// The rigctld text protocol (protocol 1, one VFO) on plain text: a line in,
// the answer text out. Nothing here knows sockets or the station, so the same
// code runs under the unit tests, the fuzzer and the server.
namespace zorvan::remote {

// Answer codes ("RPRT -n"), as the network clients know them.
inline constexpr int kRigOk = 0;
inline constexpr int kRigInvalid = -1;        // malformed or out-of-range argument
inline constexpr int kRigNotImplemented = -4; // unknown command
inline constexpr int kRigIoError = -6;        // the receiver's port is closed; a device or file failed
inline constexpr int kRigRefused = -9;        // the station is busy
inline constexpr int kRigNotAvailable = -11;  // a level that can only be read; transmitting; a second VFO

// The receive range a client may tune, in hertz.
inline constexpr double kRigLowestHz = 100e3;
inline constexpr double kRigHighestHz = 3300e6;
// Longest line a client may send (the newline not counted).
inline constexpr std::size_t kRigMaxLine = 1024;

enum class RigMode { LSB, USB, AM, CW, FM, WFM };
enum class RigLevel { Strength, RawStrength, Squelch, Volume };

// The client's names of the modes; the empty text for no mode.
const char* RigModeName(RigMode mode);

// What the queries answer, read from the station at the moment of the query.
struct RigReadings {
    long long hz = 0;
    std::string mode; // a client's mode name, empty before any mode was chosen
    long passbandHz = 0;
    int strengthDb = -54; // relative to S9
    int rawStrength = 0;
    double squelch = 0; // 0..1
    double volume = 0;  // 0..1
    bool carrier = false;
};

// The station side of the protocol. Settings answer an RPRT code.
class RigBackend {
public:
    virtual ~RigBackend() = default;
    virtual RigReadings read() = 0;
    virtual int setFrequency(double hz) = 0;
    // passbandHz: 0 the mode's default filter, -1 keep the filter.
    virtual int setMode(RigMode mode, long passbandHz) = 0;
    // level is Squelch or Volume; value within 0..1.
    virtual int setLevel(RigLevel level, double value) = 0;
};

// One command of a line, with its arguments checked.
struct RigCommand {
    enum class Kind {
        GetFreq,
        SetFreq,
        GetMode,
        SetMode,
        GetLevel,
        SetLevel,
        GetVfo,
        SetVfo,
        GetSplitVfo,
        SetSplitVfo,
        GetPtt,
        SetPtt,
        GetDcd,
        GetVfoInfo,
        CheckVfo,
        DumpState,
        GetPowerStatus,
        GetLockMode,
        Quit,
        Unknown,
    };
    Kind kind = Kind::Unknown;
    // 0: plain answer; otherwise the extended answer with this separator
    // ('\n' for "+", or ';', '|', ',').
    char separator = 0;
    std::vector<std::string> args; // as the client wrote them, for the extended echo
    int error = kRigOk;            // non-zero: the arguments are refused with this code
    double hz = 0;
    RigMode mode = RigMode::FM;
    long passbandHz = 0;
    RigLevel level = RigLevel::Strength;
    double value = 0;
};

// The commands of one line (without its newline) in order. An unknown command
// ends the line: what follows it cannot be read reliably.
std::vector<RigCommand> ParseRigLine(std::string_view line);

struct RigAnswer {
    std::string text;
    bool close = false; // "q": the connection ends after the text
};

// Parses a line and answers each of its commands against the backend.
RigAnswer AnswerRigLine(std::string_view line, RigBackend& backend);

// The capability block of "\dump_state".
const std::string& RigDumpState();

} // namespace zorvan::remote
