// The serial ports `zorvan --list-ports` prints: real pseudo-terminals reached
// through a folder of links laid out as udev lays out /dev/serial/by-id.
#include "platform/serial_port_list.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace zorvan {
namespace {

// One end of a pseudo-terminal pair kept open for the test's length.
struct Pty {
    Pty() {
        char name[128] = {};
        EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        path = QString::fromLocal8Bit(name);
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    int master = -1, slave = -1;
    QString path;
};

const SerialPortEntry* entryOf(const std::vector<SerialPortEntry>& ports, const QString& device) {
    for (const SerialPortEntry& p : ports)
        if (p.device == device) return &p;
    return nullptr;
}

// Each link leads to its device, which is listed once with every link to it;
// links that lead nowhere and plain files are no ports.
TEST(SerialPortList, StableNamesAreTheLinksThatLeadToEachDevice) {
    Pty first, second;
    QTemporaryDir byId;
    const QString a = byId.filePath("usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
    const QString b = byId.filePath("usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0");
    const QString alias = byId.filePath("usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0-alias");
    ASSERT_TRUE(QFile::link(first.path, a));
    ASSERT_TRUE(QFile::link(second.path, b));
    ASSERT_TRUE(QFile::link(first.path, alias));
    ASSERT_TRUE(QFile::link("/dev/no-such-adapter", byId.filePath("usb-gone-if00-port0")));
    QFile plain(byId.filePath("notes.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const std::vector<SerialPortEntry> ports = listSerialPorts(byId.path());
    const SerialPortEntry* p1 = entryOf(ports, first.path);
    const SerialPortEntry* p2 = entryOf(ports, second.path);
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->stableNames, QStringList({a, alias}));
    EXPECT_EQ(p2->stableNames, QStringList({b}));
    EXPECT_EQ(p1->group, deviceGroup(first.path));
    EXPECT_FALSE(p1->group.isEmpty());
    EXPECT_TRUE(p1->usable); // the test's own terminal
    for (const SerialPortEntry& p : ports) {
        EXPECT_FALSE(p.device.contains("no-such-adapter"));
        EXPECT_FALSE(p.device.endsWith("notes.txt"));
        EXPECT_TRUE(p.device.startsWith("/dev/")) << p.device.toStdString();
    }
    const QString listing = serialPortListing(ports);
    EXPECT_TRUE(listing.contains(a + " -> " + alias + " -> " + first.path + "  group " + p1->group + "\n"))
        << listing.toStdString();
}

TEST(SerialPortList, ListingNamesTheFixForAPortThisUserMayNotOpen) {
    const struct {
        SerialPortEntry port;
        const char* line;
    } cases[] = {
        {{"/dev/ttyUSB0", {"/dev/serial/by-id/usb-FTDI_A-if00-port0"}, "FT232R USB UART", "dialout", true},
         "/dev/serial/by-id/usb-FTDI_A-if00-port0 -> /dev/ttyUSB0  \"FT232R USB UART\"  group dialout\n"},
        {{"/dev/ttyUSB1", {}, "", "dialout", false},
         "/dev/ttyUSB1  group dialout  (you may not open it: sudo usermod -aG dialout $USER, then log in again)\n"},
        {{"/dev/ttyS0", {}, "", "root", false}, "/dev/ttyS0  group root  (you may not open it)\n"},
        {{"/dev/ttyS1", {}, "", "", true}, "/dev/ttyS1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(serialPortListing({c.port}), QString::fromUtf8(c.line));
    }
    EXPECT_EQ(serialPortListing({}), "No serial ports found.\n");
}

} // namespace
} // namespace zorvan
