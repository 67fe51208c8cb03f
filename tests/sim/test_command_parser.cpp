// The parser against the very texts the station writes, and against input it
// must skip without losing step.
#include "link/command_set.h"
#include "sim/command_parser.h"
#include "sim/receiver_state.h"

#include <gtest/gtest.h>
#include <string>

namespace zorvan::sim {
namespace {

using K = SimCommand::Kind;

std::string startupStream() {
    std::string all;
    for (const char* t : kStartupTexts) all += std::string(t) + kLineEnd;
    return all;
}

// A compact text per command, so a whole stream compares as one list.
std::string summary(const std::vector<SimCommand>& commands) {
    // Levels and power print in decimal, while requests and settings keep their text as parsed.
    // Each entry ends with a blank, the last one too, so expected strings need that trailing blank
    // and no commands give an empty string.
    std::string s;
    for (const SimCommand& c : commands) {
        switch (c.kind) {
        case K::Tune: s += "T" + std::to_string(c.hz) + "/" + c.mode + "/" + c.filter; break;
        case K::Level: s += "L" + c.reg + "=" + std::to_string(c.value); break;
        case K::Power: s += "P" + std::to_string(c.value); break;
        case K::Setting: s += "S" + c.text; break;
        case K::Request: s += "R" + c.text; break;
        case K::Malformed: s += "M"; break;
        }
        s += " ";
    }
    return s;
}

TEST(CommandParser, StartupAndClosingTextsOfTheStationAreTakenCommandByCommand) {
    CommandParser p;
    const std::string stream = startupStream() + kClosingText + kLineEnd;
    EXPECT_EQ(summary(p.feed(stream.data(), stream.size())),
              "P1 RH1?. SG105 L40=0 L41=255 L60=0 L61=255 RG2?. RG4?. RGE?. RGD?. RGA0?. RGA1?. RGA2?. RGF?. "
              "SG301. T1000/02/04 L41=1 L50=0 L42=0 L40=0 T1000/02/04 L48=0 L48=0 P0 ");
}

struct StreamCase {
    const char* name;
    std::string bytes;
    const char* expected;
};

TEST(CommandParser, CommandsWithAndWithoutLineEndsRunTogether) {
    // A complete level or tune ends by its own length, not by a line end. A level is J, two
    // register digits and two hex digits, so J4180 is 128. A tune is 18 characters: K0, ten digits
    // of hertz, two of mode, two of filter and two more that the summary doesn't show.
    const StreamCase cases[] = {
        {"level right before a tune", "J4180K00145500000050300\r\n", "L41=128 T145500000/05/03 "},
        {"levels back to back", "J40FFJ4000J41AB", "L40=255 L40=0 L41=171 "},
        {"antenna commands", "J4700\r\nJ4701\r\n", "L47=0 L47=1 "},
        {"largest frequency", "K09999999999030400\r\n", "T9999999999/03/04 "},
        {"tune then antenna on one line", "K00007100000000100J4701\r\n", "T7100000/00/01 L47=1 "},
        {"request without full stop", "H1?\r\n", "RH1? "},
        {"level request", "J41?.\r\nJ4101", "RJ41?. L41=1 "},
        {"lone line ends and blanks", "\r\n\n \r\r\nJ4101", "L41=1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandParser p;
        EXPECT_EQ(summary(p.feed(c.bytes.data(), c.bytes.size())), c.expected);
    }
}

TEST(CommandParser, BadInputIsSkippedToTheLineEndAndTheNextCommandIsTaken) {
    // However long the bad stretch is, it yields one M, and even a well-formed tune later on the
    // same line is dropped with it. The control-byte literal is split because \x01 followed by 5
    // would read as one longer escape, and the NUL text needs an explicit length because a plain
    // literal would end at its first byte.
    const StreamCase cases[] = {
        {"unknown letter", "XYZ K00145500000050300\r\nJ4101", "M L41=1 "},
        {"tune cut short by the line end", "K0145500\r\nJ4101", "M L41=1 "},
        {"tune with a letter in it", "K0014550A000050300\r\nJ4101", "M L41=1 "},
        {"tune not starting K0", "K1014550000005030\r\nJ4101", "M L41=1 "},
        {"tune without codes (14 characters)", "K0014550000000\r\nJ4101", "M L41=1 "},
        {"level with a lower-case digit", "J41ff\r\nJ4101", "M L41=1 "},
        {"level cut by the line end", "J41\r\nJ4101", "M L41=1 "},
        {"text longer than any command", "G" + std::string(100, 'A') + "\r\nJ4101", "M L41=1 "},
        {"control byte inside a text", std::string("G1\x01") + "5\r\nJ4101", "M L41=1 "},
        {"bytes above ASCII", "\xff\xfe\x80\r\nH101\r\n", "M P1 "},
        {"NUL bytes", std::string("\0\0\0\r\nH101\r\n", 10), "M P1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandParser p;
        EXPECT_EQ(summary(p.feed(c.bytes.data(), c.bytes.size())), c.expected);
    }
}

TEST(CommandParser, PiecesOfAnySizeGiveTheSameCommandsAsTheWhole) {
    const std::string stream = startupStream() + "J4180XX\r\nK00145500000050300\r\nJ4700\r\n" + kClosingText + kLineEnd;
    CommandParser whole;
    const std::string expected = summary(whole.feed(stream.data(), stream.size()));
    // Sizes 17, 18 and 19 lie around the 18 characters of a tune, and size 1 splits every command
    // at every place.
    for (std::size_t piece : {1u, 2u, 3u, 5u, 7u, 17u, 18u, 19u, 64u}) {
        SCOPED_TRACE(piece);
        CommandParser p;
        std::vector<SimCommand> got;
        // The parser has to keep an unfinished command between calls, and this form of feed adds
        // to got rather than replacing it. The last piece is shortened to what remains of the
        // stream.
        for (std::size_t at = 0; at < stream.size(); at += piece)
            p.feed(stream.data() + at, std::min(piece, stream.size() - at), got);
        EXPECT_EQ(summary(got), expected);
    }
}

TEST(CommandParser, AnyGarbageEndsAtTheLineEndAndTheNextCommandIsTaken) {
    std::uint32_t seed = 12345;
    // Unsigned arithmetic wraps by definition and the seed is fixed, so the sequence is the same
    // on every run and a failing round can be repeated from its number.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const std::string tune = "K00433500000050300\r\n";
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(round);
        std::string garbage(next() % 300, '\0');
        // Half the rounds draw from the command alphabet, where near-commands are likeliest.
        static const char kAlphabet[] = "KJHG0123456789ABCDEF?.\r";
        // The alphabet's size leaves out the terminating NUL. The other rounds take the top byte
        // because the low bits of such a generator repeat after short periods.
        for (char& c : garbage)
            c = round % 2 ? kAlphabet[next() % (sizeof kAlphabet - 1)] : char(next() >> 24);
        const std::string stream = garbage + "\r\n" + tune;
        CommandParser p;
        const auto commands = p.feed(stream.data(), stream.size());
        ASSERT_FALSE(commands.empty());
        // The garbage may itself contain valid commands or a carriage return, so the number of
        // commands is unknown and only the last one is certain. The assert before it keeps back()
        // off an empty vector.
        EXPECT_EQ(summary({commands.back()}), "T433500000/05/03 ");
    }
}

TEST(ReceiverState, StartupSequenceLeavesTheReceiverOnAndAnswersEveryRequest) {
    CommandParser p;
    ReceiverState s;
    const std::string stream = startupStream();
    std::string answers;
    // applyCommand changes the state and returns the answer text, which is empty for commands that
    // ask nothing, so the loop gathers just the answers in order.
    for (const SimCommand& c : p.feed(stream.data(), stream.size())) answers += applyCommand(s, c);
    EXPECT_TRUE(s.powerOn);
    EXPECT_EQ(s.frequencyHz, 1000);
    EXPECT_EQ(s.modeCode, "02");
    EXPECT_EQ(s.filterCode, "04");
    // Later levels overwrite earlier ones: startup sets register 41 to 255 and then to 1. It never
    // writes register 47, so the antenna being on comes from the initial state.
    EXPECT_EQ(s.squelch, 1);
    EXPECT_EQ(s.volume, 0);
    EXPECT_TRUE(s.antennaOn);
    EXPECT_EQ(s.malformed, 0);
    // Nine requests, one answer line each; the power request tells the power.
    EXPECT_EQ(answers, "H101\r\nG200\r\nG400\r\nGE00\r\nGD00\r\nGA000\r\nGA100\r\nGA200\r\nGF00\r\n");

    // The same parser and state carry on from startup. The volume level runs straight into the
    // closing text with no line end between them, so it must be taken by its length alone.
    const std::string rest = std::string("J4700\r\nJ40C0") + kClosingText + kLineEnd + "H1?.\r\n";
    for (const SimCommand& c : p.feed(rest.data(), rest.size())) answers += applyCommand(s, c);
    EXPECT_FALSE(s.antennaOn);
    EXPECT_EQ(s.volume, 0xC0);
    EXPECT_FALSE(s.powerOn);
    // at() throws if the register was never written, so this also proves that the closing text
    // reached it.
    EXPECT_EQ(s.registers.at("48"), 0);
    // A receiver that is switched off still answers the power request, now with 00. Only the end
    // is compared because answers still holds the startup lines.
    EXPECT_TRUE(answers.ends_with("H100\r\n"));
}

TEST(ReceiverState, FilterCodesGiveHalfTheirBandwidth) {
    const std::pair<const char*, long long> cases[] = {
        {"00", 1500}, {"01", 3000}, {"02", 7500}, {"03", 25000}, {"04", 115000}, {"05", 0}, {"", 0},
    };
    // The values are distances to one side of the tuned frequency: code 03 reaches 25 kHz each
    // way, 50 kHz in all. An unknown or empty code gives 0 instead of failing.
    for (const auto& [code, half] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(halfBandwidthHz(code), half);
    }
}

} // namespace
} // namespace zorvan::sim
