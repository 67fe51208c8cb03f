/*
 * Turns what the operator types for a serial line into what the device layer takes: a port name
 * into a device path, and a mode string into LineSettings. Neither function touches a device, so a
 * returned path may not exist, and the first bad field rejects the whole mode string.
 */
#include "platform/serial_line_texts.h"

#include <QRegularExpression>
#include <QStringList>

namespace zorvan {

QString devicePathForPortName(const QString& portName) {
    // Anchored at the very end: "$" alone would also take "COM3\n" for COM3.
    static const QRegularExpression com(QRegularExpression::anchoredPattern(QStringLiteral("COM([1-9][0-9]{0,5}):?")),
                                        QRegularExpression::CaseInsensitiveOption);
    // "com3:" becomes /dev/ttyS2. "COM0" and "COM07" do not match and end up under /dev/ like any
    // other name.
    if (const auto m = com.match(portName); m.hasMatch())
        return QStringLiteral("/dev/ttyS") + QString::number(m.captured(1).toInt() - 1);
    if (portName.startsWith(QLatin1Char('/'))) return portName;
    return QStringLiteral("/dev/") + portName;
}

namespace {

bool allDigits(const QString& s) {
    // Stricter than toInt(), which would also accept a leading sign.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

std::optional<LineSettings> parseModeString(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4) return std::nullopt;
    const QString baud = fields[0].trimmed();
    const QString parity = fields[1].trimmed().toLower();
    const QString data = fields[2].trimmed();
    const QString stop = fields[3].trimmed();

    LineSettings s;
    // Up to nine digits keeps the number inside an int; the port refuses rates it cannot run.
    if (!allDigits(baud) || baud.size() > 9) return std::nullopt;
    s.baud = baud.toInt();
    // Catches "0" and "000", which pass the digit test.
    if (s.baud <= 0) return std::nullopt;

    // The length test matters: contains() alone would accept an empty text or "ne".
    if (parity.size() != 1 || !QStringLiteral("neoms").contains(parity)) return std::nullopt;
    s.parity = parity[0].toLatin1();

    if (data.size() != 1 || data[0] < u'5' || data[0] > u'8') return std::nullopt;
    s.dataBits = data.toInt();

    if (stop == QLatin1String("1")) s.stopBits = 1;
    else if (stop == QLatin1String("1.5")) s.stopBits = 1.5;
    else if (stop == QLatin1String("2")) s.stopBits = 2;
    else return std::nullopt;
    // Fields are not checked against each other: "9600,n,8,1.5" passes here and is refused by
    // QtSerialDevice::applyLineSettings().
    return s;
}

} // namespace zorvan
