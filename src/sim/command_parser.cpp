/*
 * Splits a byte stream into receiver commands, one character at a time. The state and the
 * unfinished token live in the parser, so a command may arrive in pieces over several feeds. Tune
 * and level commands end at their fixed length, the other texts at a line end. A character that
 * does not fit yields a Malformed command, and the rest of that line is skipped.
 */
#include "sim/command_parser.h"

namespace zorvan::sim {

namespace {

constexpr std::size_t kTuneLength = 18;  // "K0" + sixteen characters
constexpr std::size_t kLevelLength = 5;  // "J" + register + two hexadecimal digits

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F'); }
int hexValue(char c) { return isDigit(c) ? c - '0' : c - 'A' + 10; }

SimCommand tuneOf(const std::string& t) {
    SimCommand c{.kind = SimCommand::Kind::Tune};
    // Ten digits of hertz: 0145500000 becomes 145500000. take has already let only digits through,
    // so nothing is checked here; the last two characters are not read.
    for (std::size_t i = 2; i < 12; ++i) c.hz = c.hz * 10 + (t[i] - '0');
    c.mode = t.substr(12, 2);
    c.filter = t.substr(14, 2);
    return c;
}

SimCommand levelOf(const std::string& t) {
    // "J417F" gives register "41" and value 7 * 16 + 15 = 127.
    return {.kind = SimCommand::Kind::Level, .reg = t.substr(1, 2), .value = hexValue(t[3]) * 16 + hexValue(t[4])};
}

} // namespace

std::vector<SimCommand> CommandParser::feed(const char* data, std::size_t size) {
    std::vector<SimCommand> out;
    feed(data, size, out);
    return out;
}

void CommandParser::feed(const char* data, std::size_t size, std::vector<SimCommand>& out) {
    for (std::size_t i = 0; i < size; ++i) take(data[i], out);
}

// Drops the token and skips to the line end (or stays idle when this is one).
void CommandParser::fail(char c, std::vector<SimCommand>& out) {
    token_.push_back(c);
    out.push_back({.kind = SimCommand::Kind::Malformed, .text = token_});
    token_.clear();
    // When the misfit is itself a line end, skipping would swallow the whole next line.
    state_ = isLineEnd(c) ? State::Idle : State::Skip;
}

void CommandParser::finishText(std::vector<SimCommand>& out) {
    std::string t = token_;
    token_.clear();
    state_ = State::Idle;
    // The text is kept as received, full stop included; only the copy compared below loses it.
    SimCommand c{.text = t};
    if (!t.empty() && t.back() == '.') t.pop_back();
    // Tested before the power texts, so "H101?" is a request and switches nothing.
    if (!t.empty() && t.back() == '?') {
        c.kind = SimCommand::Kind::Request;
    } else if (t == "H101" || t == "H100") {
        c.kind = SimCommand::Kind::Power;
        c.value = t == "H101" ? 1 : 0;
    } else if (t.size() >= 2) {
        c.kind = SimCommand::Kind::Setting;
    }
    out.push_back(c);
}

void CommandParser::take(char c, std::vector<SimCommand>& out) {
    switch (state_) {
    case State::Skip:
        if (isLineEnd(c)) state_ = State::Idle;
        return;
    case State::Idle:
        // Line ends, blanks and the full stop after a level command separate commands.
        if (isLineEnd(c) || c == ' ' || c == '.') return;
        if (c == 'K' || c == 'J' || c == 'H' || c == 'G') {
            token_.assign(1, c);
            state_ = State::Token;
            return;
        }
        fail(c, out);
        return;
    case State::Token:
        break;
    }

    // Never empty here: Idle stores the first character before it enters Token.
    const char head = token_[0];
    if (head == 'K') {
        const bool fits = token_.size() == 1 ? c == '0' : isDigit(c);
        if (!fits) return fail(c, out);
        token_.push_back(c);
        // Complete without waiting for a line end, so another command may follow directly. A line
        // end before the 18th character is a misfit.
        if (token_.size() == kTuneLength) {
            out.push_back(tuneOf(token_));
            token_.clear();
            state_ = State::Idle;
        }
        return;
    }
    // "J" + register + "?" asks for a level: a request, to the line end like the texts.
    const bool levelRequest = head == 'J' && token_.size() >= 4 && token_[3] == '?';
    // Only straight after the two register digits does "?" turn a level into a request; elsewhere
    // it fails the hexadecimal test.
    if (head == 'J' && token_.size() == 3 && c == '?') {
        token_.push_back(c);
        return;
    }
    if (head == 'J' && !levelRequest) {
        if (!isHex(c)) return fail(c, out);
        token_.push_back(c);
        if (token_.size() == kLevelLength) {
            out.push_back(levelOf(token_));
            token_.clear();
            state_ = State::Idle;
        }
        return;
    }
    // "G…", "H…" and level requests run to the line end.
    if (isLineEnd(c)) return finishText(out);
    // The length limit keeps a stream without line ends from growing the token. The casts matter
    // where char is signed: bytes above 0x7F would otherwise compare as negative.
    if (token_.size() >= kMaxTextLength || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
        return fail(c, out);
    token_.push_back(c);
}

} // namespace zorvan::sim
