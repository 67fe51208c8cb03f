// The network control protocol on any bytes, cut into lines as the server cuts
// them: every answer is whole lines, a blank line is not answered, and nothing
// out of range or not a number ever reaches the station.
#include "fuzz_support.h"
#include "remote/rigctl_protocol.h"

#include <cmath>
#include <string>
#include <string_view>

using namespace zorvan::fuzz;
using namespace zorvan::remote;

namespace {

// Takes every setting and checks what reached it.
struct CheckingRig : RigBackend {
    RigReadings read() override { return {}; }
    int setFrequency(double hz) override {
        FUZZ_CHECK(std::isfinite(hz) && hz >= kRigLowestHz && hz <= kRigHighestHz, QString::number(hz));
        return kRigOk;
    }
    int setMode(RigMode, long passbandHz) override {
        FUZZ_CHECK(passbandHz >= -1, QString::number(passbandHz));
        return kRigOk;
    }
    int setLevel(RigLevel level, double value) override {
        FUZZ_CHECK(level == RigLevel::Squelch || level == RigLevel::Volume,
                   QStringLiteral("a read-only level set"));
        FUZZ_CHECK(std::isfinite(value) && value >= 0 && value <= 1, QString::number(value));
        return kRigOk;
    }
};

bool blank(std::string_view line) {
    for (const char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckingRig rig;
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        const QString shownLine = shown(QString::fromLatin1(line.data(), qsizetype(line.size())));

        FUZZ_CHECK(ParseRigLine(line).size() <= line.size(), shownLine);
        const RigAnswer a = AnswerRigLine(line, rig);
        FUZZ_CHECK(a.text.empty() || a.text.back() == '\n', shownLine);
        FUZZ_CHECK(!blank(line) || a.text.empty(), shownLine);
        FUZZ_CHECK(AnswerRigLine(line, rig).text == a.text, shownLine);
        start = end + 1;
    }
    return 0;
}
