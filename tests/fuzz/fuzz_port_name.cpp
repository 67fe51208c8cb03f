// The port name typed into the receiver panel. Every name maps to one device
// path: "COMn" / "COMn:" to /dev/ttyS(n-1), a path as it is, any other name
// under /dev/.
#include "fuzz_support.h"
#include "platform/serial_line_texts.h"

#include <QString>

using namespace zorvan;
using namespace zorvan::fuzz;

namespace {

// The n of "COMn" or "COMn:" (any case, n from 1 without leading zeros, up to six
// digits), or 0 for any other name.
long comNumber(const QString& name) {
    QString t = name;
    if (t.endsWith(QLatin1Char(':'))) t.chop(1);
    if (t.size() < 4 || t.size() > 9 || !t.startsWith(QLatin1String("com"), Qt::CaseInsensitive)) return 0;
    const QString digits = t.mid(3);
    if (digits.startsWith(QLatin1Char('0'))) return 0;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    return digits.toLong();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = devicePathForPortName(name);
    FUZZ_CHECK(path.startsWith(QLatin1Char('/')), shown(name) + QStringLiteral(" -> ") + shown(path));

    if (const long n = comNumber(name))
        FUZZ_CHECK(path == QStringLiteral("/dev/ttyS") + QString::number(n - 1), shown(name) + QStringLiteral(" -> ") + shown(path));
    else if (name.startsWith(QLatin1Char('/')))
        FUZZ_CHECK(path == name, shown(name) + QStringLiteral(" -> ") + shown(path));
    else
        FUZZ_CHECK(path == QStringLiteral("/dev/") + name, shown(name) + QStringLiteral(" -> ") + shown(path));
    return 0;
}
