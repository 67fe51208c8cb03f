#pragma once

#include "platform/serial_device.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zorvan {

// Where udev keeps one link per serial adapter, named after its maker, model and
// serial number: the name stays the same whichever ttyUSBn the adapter gets.
inline constexpr const char* kStableSerialFolder = "/dev/serial/by-id";

// One serial port of this machine.
struct SerialPortEntry {
    QString device;          // "/dev/ttyUSB0"
    QStringList stableNames; // links in the stable folder that lead to it
    QString description;     // the adapter's product text, when the system knows it
    QString group;           // the group that owns the device
    bool usable = true;      // this user may open it for reading and writing
};

// The serial ports the system lists, and every device a link in
// `stableFolder` leads to, ordered by device path.
std::vector<SerialPortEntry> listSerialPorts(const QString& stableFolder = QString::fromLatin1(kStableSerialFolder));

// One port a line: its stable names, the device, the description and group;
// a port this user may not open names the fix.
QString serialPortListing(const std::vector<SerialPortEntry>& ports);

// The name of the group that owns `path` (links followed); empty when unknown.
QString deviceGroup(const QString& path);

// Whether this user is refused `path` for reading and writing by its
// permissions (EACCES), and the group to join.
OpenDenial accessDenial(const QString& path);

// The fix for a refused device: the command that adds the user to `group` and
// the note that it takes a new login. Empty for no group or "root".
QString joinGroupAdvice(const QString& group);

} // namespace zorvan
