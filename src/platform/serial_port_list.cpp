/*
 * Lists the machine's serial ports with their owner group and whether this user may open them, and
 * formats that list as text. Ports come from Qt's port list and from a folder of stable links;
 * both are reduced to canonical device paths, so that one device found both ways becomes one
 * entry. The permission check also serves the serial device, which calls it after a refused open.
 */
#include "platform/serial_port_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zorvan {

QString deviceGroup(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    std::vector<char> buffer(16384);
    group g{};
    group* found = nullptr;
    // A group id without a name is no error for getgrgid_r(): it returns 0 and leaves found null.
    // The number then stands in for the name.
    if (::getgrgid_r(st.st_gid, &g, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString::number(st.st_gid);
    return QString::fromLocal8Bit(found->gr_name);
}

OpenDenial accessDenial(const QString& path) {
    OpenDenial d;
    // AT_EACCESS tests the effective user and group, the ones open() goes by. Other failures, such
    // as a missing device, do not count as a denial.
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK | W_OK, AT_EACCESS) == 0 || errno != EACCES)
        return d;
    d.denied = true;
    d.group = deviceGroup(path);
    return d;
}

QString joinGroupAdvice(const QString& group) {
    // No command is offered for joining root, since that would grant far more than a serial port.
    if (group.isEmpty() || group == QLatin1String("root")) return {};
    return QStringLiteral("sudo usermod -aG %1 $USER").arg(group);
}

std::vector<SerialPortEntry> listSerialPorts(const QString& stableFolder) {
    // The map merges both sources by device path and also gives the result its order.
    std::map<QString, SerialPortEntry> byDevice;
    const auto entryFor = [&](const QString& device) -> SerialPortEntry& {
        SerialPortEntry& e = byDevice[device];
        e.device = device;
        return e;
    };
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString device = QFileInfo(info.systemLocation()).canonicalFilePath();
        if (device.isEmpty()) continue;
        entryFor(device).description = info.description();
    }
    const QDir folder(stableFolder);
    // Qt counts device files as system entries, so links to them need QDir::System to show up.
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        // A link to ../../ttyUSB0 in /dev/serial/by-id resolves to /dev/ttyUSB0, the key the first
        // loop used. A device known only by its link gets an entry without description.
        const QString device = link.canonicalFilePath();
        if (link.isSymLink() && !device.isEmpty()) entryFor(device).stableNames << link.absoluteFilePath();
    }
    std::vector<SerialPortEntry> ports;
    for (auto& [device, e] : byDevice) {
        e.group = deviceGroup(device);
        e.usable = !accessDenial(device).denied;
        ports.push_back(std::move(e));
    }
    return ports;
}

QString serialPortListing(const std::vector<SerialPortEntry>& ports) {
    if (ports.empty()) return QStringLiteral("No serial ports found.\n");
    QString out;
    for (const SerialPortEntry& p : ports) {
        // Links come first and the device last, as in "/dev/serial/by-id/x -> /dev/ttyUSB0".
        QStringList names = p.stableNames;
        names << p.device;
        out += names.join(QStringLiteral(" -> "));
        if (!p.description.isEmpty()) out += QStringLiteral("  \"%1\"").arg(p.description);
        if (!p.group.isEmpty()) out += QStringLiteral("  group %1").arg(p.group);
        if (!p.usable) {
            const QString advice = joinGroupAdvice(p.group);
            out += advice.isEmpty() ? QStringLiteral("  (you may not open it)")
                                    : QStringLiteral("  (you may not open it: %1, then log in again)").arg(advice);
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace zorvan
