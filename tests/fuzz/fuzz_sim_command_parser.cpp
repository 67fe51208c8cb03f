// The simulated receiver's reading of the byte stream on its serial line: any
// bytes give the same commands whole or cut into pieces of any size, every
// command holds values the receiver can take, and applying them never fails.
#include "fuzz_support.h"
#include "sim/command_parser.h"
#include "sim/receiver_state.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

using namespace zorvan::fuzz;
using zorvan::sim::CommandParser;
using zorvan::sim::ReceiverState;
using zorvan::sim::SimCommand;

namespace {

// Compares these fields whatever the kind, so a field that the kind leaves unused must also come
// out equal from both parsers.
bool same(const SimCommand& a, const SimCommand& b) {
    return a.kind == b.kind && a.hz == b.hz && a.mode == b.mode && a.filter == b.filter && a.reg == b.reg &&
           a.value == b.value && a.text == b.text;
}

// True for exactly n ASCII digits, leading zeros included: with n = 2, "07" passes while "7" and
// "007" fail.
bool digits(const std::string& s, std::size_t n) {
    if (s.size() != n) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

void checkCommand(const SimCommand& c) {
    using Kind = SimCommand::Kind;
    const QString text = shown(QString::fromLatin1(c.text.data(), qsizetype(c.text.size())));
    switch (c.kind) {
    case Kind::Tune:
        // The upper bound is the largest ten-digit number; mode and filter stay two-digit texts,
        // so a lost leading zero fails here.
        FUZZ_CHECK(c.hz >= 0 && c.hz <= 9999999999LL && digits(c.mode, 2) && digits(c.filter, 2), QString::number(c.hz));
        break;
    case Kind::Level: FUZZ_CHECK(c.value >= 0 && c.value <= 255 && c.reg.size() == 2, QString::number(c.value)); break;
    case Kind::Power: FUZZ_CHECK(c.value == 0 || c.value == 1, QString::number(c.value)); break;
    case Kind::Setting:
    case Kind::Request:
        FUZZ_CHECK(!c.text.empty() && c.text.size() <= CommandParser::kMaxTextLength, text);
        break;
    case Kind::Malformed: FUZZ_CHECK(!c.text.empty(), QStringLiteral("an empty piece skipped")); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // This may use up the whole input; the piece sizes drawn below then all come out as 1, and the
    // stream is fed byte by byte.
    const std::string stream = in.ConsumeRandomLengthString(4096);

    CommandParser whole;
    const std::vector<SimCommand> expected = whole.feed(stream.data(), stream.size());

    // The same bytes as the serial line may deliver them: in pieces of any size.
    CommandParser pieces;
    std::vector<SimCommand> got;
    for (std::size_t at = 0; at < stream.size();) {
        // At least 1, so the loop always advances, and never past the end: with 50 bytes, draws of
        // 40 and 30 give pieces of 40 and 10.
        const std::size_t n = std::min(stream.size() - at, in.ConsumeIntegralInRange<std::size_t>(1, 40));
        pieces.feed(stream.data() + at, n, got);
        at += n;
    }
    // Has to come before the loop below, which runs to got.size() but also indexes expected.
    FUZZ_CHECK(got.size() == expected.size(),
               QStringLiteral("%1 commands in pieces, %2 whole").arg(got.size()).arg(expected.size()));
    for (std::size_t i = 0; i < got.size(); ++i)
        FUZZ_CHECK(same(got[i], expected[i]), QStringLiteral("command %1 differs when cut into pieces").arg(i));

    ReceiverState state;
    // One state takes the commands in stream order, so each acts on what the earlier ones left.
    // Checking a command before applying it reports a bad value at its source.
    for (const SimCommand& c : expected) {
        checkCommand(c);
        const std::string answer = applyCommand(state, c);
        // The size test keeps size() - 2 from wrapping around on a one-character answer, where
        // compare would throw instead of the property failing.
        FUZZ_CHECK(answer.empty() || (answer.size() >= 2 && answer.compare(answer.size() - 2, 2, "\r\n") == 0),
                   QStringLiteral("an answer without its line end"));
    }
    FUZZ_CHECK(state.volume >= 0 && state.volume <= 255 && state.squelch >= 0 && state.squelch <= 255,
               QStringLiteral("volume %1, squelch %2").arg(state.volume).arg(state.squelch));
    return 0;
}
