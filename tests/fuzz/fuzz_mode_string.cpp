// The mode string typed into the receiver panel ("38400,n,8,1"). Any text
// either fails cleanly or gives line settings a port can be asked for, and the
// settings written back as a mode string read the same.
#include "fuzz_support.h"
#include "platform/serial_line_texts.h"

#include <QString>

using namespace zorvan;
using namespace zorvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto settings = parseModeString(text);
    if (!settings) return 0;

    const LineSettings& s = *settings;
    FUZZ_CHECK(s.baud > 0, shown(text));
    FUZZ_CHECK(QByteArrayLiteral("neoms").contains(s.parity), shown(text));
    FUZZ_CHECK(s.dataBits >= 5 && s.dataBits <= 8, shown(text));
    FUZZ_CHECK(s.stopBits == 1 || s.stopBits == 1.5 || s.stopBits == 2, shown(text));

    const QString again = QStringLiteral("%1,%2,%3,%4")
                              .arg(s.baud)
                              .arg(QLatin1Char(s.parity))
                              .arg(s.dataBits)
                              .arg(s.stopBits == 1.5 ? QStringLiteral("1.5") : QString::number(int(s.stopBits)));
    const auto reread = parseModeString(again);
    FUZZ_CHECK(reread && reread->baud == s.baud && reread->parity == s.parity && reread->dataBits == s.dataBits &&
                   reread->stopBits == s.stopBits,
               shown(text) + QStringLiteral(" written as ") + again);
    return 0;
}
