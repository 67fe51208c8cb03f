// The protocol on plain text: a line in, the answer out, against a rig of set
// values. The answers are those of the network daemon clients are written for.
#include "remote/fake_rig.h"
#include "remote/rigctl_protocol.h"

#include <gtest/gtest.h>

namespace zorvan::remote::test {
namespace {

// Feeds single command lines to AnswerRigLine and compares the answer text, and what the line made
// the rig do, with tables of expected values. Most tests hand their rows to check(), which runs a
// line against a FakeRig, a backend that returns fixed readings and logs settings. Because a
// setting is logged and never changes the readings, a query after it still answers the old value.
// Rows of a table share one rig, so check() empties the log before each of them.
struct Case {
    const char* line;
    const char* answer;
    // Left out, it demands that no setting reached the rig, so query rows and refused rows check
    // that as well.
    const char* settings = ""; // what reached the rig, one per line
};

// Each entry ends with a newline and an empty log gives an empty string, which matches the default
// of a row. Order and repeats count in the comparison.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v)
        s += x + "\n";
    return s;
}

void check(const Case& c, FakeRig& rig) {
    // Names the line in a failure message, as all rows fail at the same two checks.
    SCOPED_TRACE(std::string("line: ") + c.line);
    rig.settings.clear();
    const RigAnswer a = AnswerRigLine(c.line, rig);
    EXPECT_EQ(a.text, c.answer);
    EXPECT_EQ(joined(rig.settings), c.settings);
}

TEST(RigctlProtocol, QueriesAnswerTheirValues) {
    // Several commands may share a line, and blanks or a trailing carriage return change nothing.
    // Squelch and volume come with six decimals, strengths as whole numbers. In plain form
    // get_lock_mode is the one query here that adds a report line to its value.
    const Case cases[] = {
        {"f", "145520000\n"},
        {"m", "FM\n15000\n"},
        {"v", "VFOA\n"},
        {"s", "0\nVFOA\n"},
        {"t", "0\n"},
        {"l STRENGTH", "-40\n"},
        {"l RAWSTR", "123\n"},
        {"l SQL", "0.300000\n"},
        {"l AF", "0.500000\n"},
        {"\\get_dcd", "1\n"},
        {"\x8b", "1\n"},
        {"\\chk_vfo", "0\n"},
        {"\\get_powerstat", "1\n"},
        {"\\get_lock_mode", "0\nRPRT 0\n"},
        {"\\get_vfo_info VFOA", "145520000\nFM\n15000\n0\n0\n"},
        {"\\get_freq", "145520000\n"},
        {"fmv", "145520000\nFM\n15000\nVFOA\n"},
        {"f\r", "145520000\n"},
        {"  f  m ", "145520000\nFM\n15000\n"},
    };
    FakeRig rig;
    for (const Case& c : cases)
        check(c, rig);
}

TEST(RigctlProtocol, SettingsReachTheRigAndReport) {
    // The log shows frequencies and levels with six decimals because std::to_string writes a
    // double so. Both ends of the frequency range, 100000 and 3300000000, are accepted. Passbands
    // 0 and -1 are passed on unchanged, leaving their meaning to the backend.
    const Case cases[] = {
        {"F 145500000", "RPRT 0\n", "freq 145500000.000000\n"},
        {"F 145500000.000000", "RPRT 0\n", "freq 145500000.000000\n"},
        {"F  145500000", "RPRT 0\n", "freq 145500000.000000\n"}, // gpredict pads
        {"F14074123", "RPRT 0\n", "freq 14074123.000000\n"},
        {"F 100000", "RPRT 0\n", "freq 100000.000000\n"},
        {"F 3300000000", "RPRT 0\n", "freq 3300000000.000000\n"},
        {"M FM 15000", "RPRT 0\n", "mode FM 15000\n"},
        {"M WFM 0", "RPRT 0\n", "mode WFM 0\n"},
        {"M CW -1", "RPRT 0\n", "mode CW -1\n"},
        {"L SQL 0.3", "RPRT 0\n", "level SQL 0.300000\n"},
        {"L AF 1", "RPRT 0\n", "level AF 1.000000\n"},
        {"\\set_freq 7100000", "RPRT 0\n", "freq 7100000.000000\n"},
        {"F 145500000 f", "RPRT 0\n145520000\n", "freq 145500000.000000\n"},
        {"q", "RPRT 0\n"},
    };
    FakeRig rig;
    for (const Case& c : cases)
        check(c, rig);
}

TEST(RigctlProtocol, ExtendedAnswersCarryLabelsAndTheSeparator) {
    // A sign before the command asks for the long form: the name with its arguments, labelled
    // values and a closing report. With "+" the parts are separated by newlines, with the other
    // signs by the sign itself, though the answer still ends in a newline. Level values carry no
    // label, and chk_vfo has no report line.
    const Case cases[] = {
        {"+f", "get_freq:\nFrequency: 145520000\nRPRT 0\n"},
        {";f", "get_freq:;Frequency: 145520000;RPRT 0\n"},
        {"|f", "get_freq:|Frequency: 145520000|RPRT 0\n"},
        {",f", "get_freq:,Frequency: 145520000,RPRT 0\n"},
        {"+F 145520000", "set_freq: 145520000\nRPRT 0\n", "freq 145520000.000000\n"},
        {"+l STRENGTH", "get_level: STRENGTH\n-40\nRPRT 0\n"},
        {"+m", "get_mode:\nMode: FM\nPassband: 15000\nRPRT 0\n"},
        {";m", "get_mode:;Mode: FM;Passband: 15000;RPRT 0\n"},
        {"+M FM 15000", "set_mode: FM 15000\nRPRT 0\n", "mode FM 15000\n"},
        {"+L SQL 0.3", "set_level: SQL 0.3\nRPRT 0\n", "level SQL 0.300000\n"},
        {"+v", "get_vfo:\nVFO: VFOA\nRPRT 0\n"},
        {"+s", "get_split_vfo:\nSplit: 0\nTX VFO: VFOA\nRPRT 0\n"},
        {"+t", "get_ptt:\nPTT: 0\nRPRT 0\n"},
        {"+\\get_dcd", "get_dcd:\nDCD: 1\nRPRT 0\n"},
        {"+\\get_powerstat", "get_powerstat:\nPower Status: 1\nRPRT 0\n"},
        {"+\\get_lock_mode", "get_lock_mode:\nLocked: 0\nRPRT 0\n"},
        {"+\\chk_vfo", "ChkVFO: 0\n"},
        {"+\\get_vfo_info VFOA",
         "get_vfo_info: VFOA\nFreq: 145520000\nMode: FM\nWidth: 15000\nSplit: 0\nSatMode: 0\nRPRT 0\n"},
        // Only the command right after the sign is extended.
        {"+fmv", "get_freq:\nFrequency: 145520000\nRPRT 0\nFM\n15000\nVFOA\n"},
    };
    FakeRig rig;
    for (const Case& c : cases)
        check(c, rig);
}

TEST(RigctlProtocol, BadInputIsRefusedAndNothingIsSet) {
    // An unknown command gives -4, a missing or unreadable argument -1, and a known level that
    // cannot be set -11. A blank line gets no answer at all. Numbers must be plain decimal to
    // their last character, so "145.5MHz" and the hexadecimal form fail, and 99999 and 3300000001
    // lie just outside the range. The long form repeats the command even when it refuses it.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"Z", "RPRT -4\n"},
        {"\\no_such_command", "RPRT -4\n"},
        {"fZm", "145520000\nRPRT -4\n"}, // an unknown command ends the line
        {"\xff\xfe garbage", "RPRT -4\n"},
        {"+", "RPRT -4\n"},
        {"F", "RPRT -1\n"},
        {"F nan", "RPRT -1\n"},
        {"F NaN", "RPRT -1\n"},
        {"F inf", "RPRT -1\n"},
        {"F -inf", "RPRT -1\n"},
        {"F -5", "RPRT -1\n"},
        {"F 1e30", "RPRT -1\n"},
        {"F 99999", "RPRT -1\n"},
        {"F 3300000001", "RPRT -1\n"},
        {"F 145.5MHz", "RPRT -1\n"},
        {"F 0x10000000", "RPRT -1\n"},
        {"+F nan", "set_freq: nan\nRPRT -1\n"},
        {"M FM", "RPRT -1\n"},
        {"M NFM 15000", "RPRT -1\n"},
        {"M fm 15000", "RPRT -1\n"},
        {"M FM wide", "RPRT -1\n"},
        {"M FM -2", "RPRT -1\n"},
        {"l", "RPRT -1\n"},
        {"l FOO", "RPRT -1\n"},
        {"+l FOO", "get_level: FOO\nRPRT -1\n"},
        {"L SQL", "RPRT -1\n"},
        {"L SQL 1.5", "RPRT -1\n"},
        {"L SQL -0.1", "RPRT -1\n"},
        {"L SQL nan", "RPRT -1\n"},
        {"L AF inf", "RPRT -1\n"},
        {"L STRENGTH 1", "RPRT -11\n"},
        {"\\get_vfo_info VFOB", "RPRT -1\n"},
        {"\\get_vfo_info", "RPRT -1\n"},
    };
    FakeRig rig;
    for (const Case& c : cases)
        check(c, rig);
}

// A receive-only receiver with one VFO, as the network daemon answers for one:
// what keeps it so is acknowledged without a word to the rig; a second VFO,
// split and transmitting are not available; a name or value the daemon cannot
// read is a bad argument.
TEST(RigctlProtocol, OneVfoNoSplitNoTransmit) {
    // Arguments are read first and judged second. "T 4" is no known value and gives -1, while "T
    // 1" to "T 3" are understood but not available, -11. Names are matched by case, so "vfoa" is
    // unknown. With split off the VFO name must still be readable: "S 0 VFOB" passes and "S 0 FOO"
    // does not.
    const Case cases[] = {
        {"V VFOA", "RPRT 0\n"},
        {"V currVFO", "RPRT 0\n"},
        {"V RX", "RPRT 0\n"},
        {"\\set_vfo VFOA", "RPRT 0\n"},
        {"+V VFOA", "set_vfo: VFOA\nRPRT 0\n"},
        {"S 0 VFOA", "RPRT 0\n"},
        {"S 0 currVFO", "RPRT 0\n"},
        {"S 0 VFOB", "RPRT 0\n"}, // split off: the transmit VFO is never used
        {"\\set_split_vfo 0 VFOA", "RPRT 0\n"},
        {"+S 0 VFOA", "set_split_vfo: 0 VFOA\nRPRT 0\n"},
        {";S 0 VFOA", "set_split_vfo: 0 VFOA;RPRT 0\n"},
        {"T 0", "RPRT 0\n"},
        {"T 00", "RPRT 0\n"},
        {"\\set_ptt 0", "RPRT 0\n"},
        {"+T 0", "set_ptt: 0\nRPRT 0\n"},
        {"V VFOA S 0 VFOA T 0 f", "RPRT 0\nRPRT 0\nRPRT 0\n145520000\n"},

        {"V VFOB", "RPRT -11\n"},
        {"V Main", "RPRT -11\n"},
        {"V Sub", "RPRT -11\n"},
        {"V MEM", "RPRT -11\n"},
        {"V TX", "RPRT -11\n"},
        {"+V VFOB", "set_vfo: VFOB\nRPRT -11\n"},
        {"S 1 VFOB", "RPRT -11\n"},
        {"S 1 VFOA", "RPRT -11\n"},
        {"S 2 currVFO", "RPRT -11\n"},
        {"+S 1 VFOB", "set_split_vfo: 1 VFOB\nRPRT -11\n"},
        {"T 1", "RPRT -11\n"},
        {"T 2", "RPRT -11\n"},
        {"T 3", "RPRT -11\n"},
        {"+T 1", "set_ptt: 1\nRPRT -11\n"},

        {"V", "RPRT -1\n"},
        {"V FOO", "RPRT -1\n"},
        {"V vfoa", "RPRT -1\n"},
        {"V None", "RPRT -1\n"},
        {"S 0", "RPRT -1\n"},
        {"S 0 FOO", "RPRT -1\n"},
        {"S 0 None", "RPRT -1\n"},
        {"S x VFOA", "RPRT -1\n"},
        {"T", "RPRT -1\n"},
        {"T 4", "RPRT -1\n"},
        {"T -1", "RPRT -1\n"},
        {"T x", "RPRT -1\n"},
        {"T 0.5", "RPRT -1\n"},
    };
    FakeRig rig;
    for (const Case& c : cases)
        check(c, rig);
    // Nothing to change, so nothing to refuse while the station is busy.
    rig.settingCode = kRigRefused;
    // The rig would now refuse any setting, so a report of 0 proves that these commands are
    // answered without asking it.
    EXPECT_EQ(AnswerRigLine("V VFOA S 0 VFOA T 0", rig).text, "RPRT 0\nRPRT 0\nRPRT 0\n");
    // The log was emptied by check() before the last row, which set nothing, so an entry here
    // could only come from the line above.
    EXPECT_TRUE(rig.settings.empty());
}

TEST(RigctlProtocol, TheRigsRefusalIsReported) {
    FakeRig rig;
    // Whatever code the backend returns has to reach the client unchanged, for frequency, mode and
    // level alike.
    for (const int code : {kRigRefused, kRigIoError}) {
        rig.settingCode = code;
        const std::string r = "RPRT " + std::to_string(code) + "\n";
        EXPECT_EQ(AnswerRigLine("F 145500000", rig).text, r);
        EXPECT_EQ(AnswerRigLine("M AM 0", rig).text, r);
        EXPECT_EQ(AnswerRigLine("L SQL 0.5", rig).text, r);
        // The long form has written the command before the rig is asked, so the refusal follows
        // it.
        EXPECT_EQ(AnswerRigLine("+F 145500000", rig).text, "set_freq: 145500000\n" + r);
        // Queries still answer.
        EXPECT_EQ(AnswerRigLine("f", rig).text, "145520000\n");
    }
}

TEST(RigctlProtocol, QuitClosesAfterItsAnswerAndIgnoresTheRest) {
    FakeRig rig;
    // The frequency after "q" must not be set: the rest of the line is dropped, but the answer
    // already gathered for "f" is kept and sent before closing.
    const RigAnswer a = AnswerRigLine("f q F 145500000", rig);
    EXPECT_EQ(a.text, "145520000\nRPRT 0\n");
    EXPECT_TRUE(a.close);
    EXPECT_TRUE(rig.settings.empty());
    EXPECT_TRUE(AnswerRigLine("Q", rig).close);
    EXPECT_FALSE(AnswerRigLine("f", rig).close);
}

TEST(RigctlProtocol, NoModeYetAnswersAnEmptyName) {
    FakeRig rig;
    rig.readings.mode.clear();
    rig.readings.passbandHz = 0;
    // The empty name still takes up its own line. A client that waits for two lines after "m"
    // would hang if it were left out.
    EXPECT_EQ(AnswerRigLine("m", rig).text, "\n0\n");
}

TEST(RigctlProtocol, TheCapabilityBlockHoldsTheLevelsAndEndsWithDone) {
    FakeRig rig;
    const std::string block = AnswerRigLine("\\dump_state", rig).text;
    EXPECT_EQ(block, RigDumpState());
    // Searching backwards from position 0 can only match at the very start, so this tests how the
    // block begins.
    EXPECT_EQ(block.rfind("1\n", 0), 0u); // protocol 1
    // The newlines on both sides make sure that whole lines match, one directly after the other,
    // and not parts of longer ones.
    EXPECT_NE(block.find("\n0x44000028\n0x28\n"), std::string::npos);
    // Both flags are 0 although "v" and "V VFOA" are answered, as the tables above show.
    EXPECT_NE(block.find("\nhas_set_vfo=0\n"), std::string::npos);
    EXPECT_NE(block.find("\nhas_get_vfo=0\n"), std::string::npos);
    EXPECT_TRUE(block.ends_with("\ndone\n"));
    // In plain form the block ends with "done" and no report. The long form puts the name before
    // the same block and the report after it.
    EXPECT_EQ(AnswerRigLine("+\\dump_state", rig).text, "dump_state:\n" + block + "RPRT 0\n");
}

} // namespace
} // namespace zorvan::remote::test
