#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zorvan::sim {

// One command taken from the byte stream the station writes.
struct SimCommand {
    enum class Kind {
        Tune,      // "K0" + ten frequency digits + mode + filter + "00"
        Level,     // "J" + two register characters + two hexadecimal digits
        Power,     // "H101" / "H100"
        Setting,   // any other "G…" or "H…" text
        Request,   // a text ending in "?" (a trailing "." dropped)
        Malformed, // skipped input, up to the next line end
    };
    Kind kind = Kind::Malformed;
    long long hz = 0;       // Tune
    std::string mode;       // Tune: two digits
    std::string filter;     // Tune: two digits
    std::string reg;        // Level: "40" volume, "41" squelch, "47" antenna, …
    int value = 0;          // Level: 0..255; Power: 1 on, 0 off
    std::string text;       // Setting, Request, Malformed: the text as received
};

// Splits the station's byte stream into commands. Level commands carry no line
// end and may run straight into the next command; tune commands are complete
// after their sixteen characters; "G…" and "H…" texts end at the line end.
// Input may arrive in pieces of any size; anything that does not fit is
// skipped up to the next line end, so the stream never falls out of step.
class CommandParser {
public:
    // Parses `size` bytes; the commands completed by them are appended to `out`.
    void feed(const char* data, std::size_t size, std::vector<SimCommand>& out);
    std::vector<SimCommand> feed(const char* data, std::size_t size);

    // Longest "G…"/"H…" text taken as a command; longer ones are malformed.
    static constexpr std::size_t kMaxTextLength = 32;

private:
    enum class State { Idle, Token, Skip };
    void finishText(std::vector<SimCommand>& out);
    void fail(char c, std::vector<SimCommand>& out);
    void take(char c, std::vector<SimCommand>& out);

    State state_ = State::Idle;
    std::string token_;
};

} // namespace zorvan::sim
