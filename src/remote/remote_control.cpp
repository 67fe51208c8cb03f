/*
 * Turns the settings file and the command line into a running rigctl server, or into none.
 * StartRemoteControl reads the file's values, lays the options over them, and only then builds a
 * RemoteControl and makes it listen. Each step that fails fills `why`, which ends up in a single
 * message box.
 */
#include "remote/remote_control.h"

#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "recorder/recorder_state.h"
#include "remote/rigctl_server.h"
#include "remote/station_rig.h"
#include "station/station.h"

#include <QHostAddress>

namespace zorvan::remote {

namespace {

const QString kSection = QStringLiteral("MP3");

// The value of "--name V" or "--name=V"; false when the option is not given.
bool optionValue(const QStringList& args, const QString& name, QString& value, bool& missing) {
    bool found = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            found = true;
            missing = i + 1 >= args.size();
            value = missing ? QString() : args[i + 1];
        } else if (args[i].startsWith(name + QLatin1Char('='))) {
            found = true;
            missing = false;
            value = args[i].mid(name.size() + 1);
        }
    }
    return found;
}

bool validPort(int port) {
    return port >= 0 && port <= 65535;
}

} // namespace

RemoteSettings ReadRemoteSettings(const QString& iniPath) {
    RemoteSettings s;
    // The port is not range-checked here, so an option can still replace a bad one: 70000 in the
    // file passes once "--rigctl-port 4532" is given.
    s.port = ReadIniInt(kSection, QStringLiteral("rigctl port"), iniPath, 0);
    const QString address = ReadIniString(kSection, QStringLiteral("rigctl address"), iniPath).trimmed();
    if (!address.isEmpty()) s.address = address;
    return s;
}

// The port is stored before the address is looked at, so `s` may be partly changed on false.
bool ApplyRemoteOptions(const QStringList& args, RemoteSettings& s, QString& why) {
    QString value;
    bool missing = false;
    if (optionValue(args, QStringLiteral("--rigctl-port"), value, missing)) {
        bool ok = false;
        const int port = value.toInt(&ok);
        // toInt gives 0 for text that is no number, and 0 is a valid port, so `ok` has to be
        // tested too.
        if (missing || !ok || !validPort(port)) {
            why = QStringLiteral("--rigctl-port: нужен номер порта от 0 до 65535, а не \"%1\"").arg(value);
            return false;
        }
        s.port = port;
    }
    if (optionValue(args, QStringLiteral("--rigctl-address"), value, missing)) {
        if (missing || QHostAddress(value).isNull()) {
            why = QStringLiteral("--rigctl-address: \"%1\" не IP-адрес").arg(value);
            return false;
        }
        s.address = value;
    }
    if (!validPort(s.port)) {
        why = QStringLiteral("rigctl port: нужен номер порта от 0 до 65535, а не %1").arg(s.port);
        return false;
    }
    return true;
}

RemoteControl::RemoteControl(Station& station)
    : rig_(std::make_unique<StationRig>(station)), server_(std::make_unique<RigctlServer>(*rig_)) {}

// Defined here because unique_ptr needs the complete types, which the header only declares.
RemoteControl::~RemoteControl() = default;

bool RemoteControl::listen(const RemoteSettings& s, QString& why) {
    const QHostAddress address(s.address);
    if (address.isNull()) {
        why = QStringLiteral("\"%1\" не IP-адрес").arg(s.address);
        return false;
    }
    // The cast relies on the range check in ApplyRemoteOptions: 65536 would wrap to 0.
    if (server_->listen(address, quint16(s.port))) return true;
    why = server_->errorText();
    return false;
}

std::unique_ptr<RemoteControl> StartRemoteControl(Station& station, const QStringList& arguments) {
    RemoteSettings settings = ReadRemoteSettings(station.recorder.iniPath);
    QString why;
    std::unique_ptr<RemoteControl> remote;
    if (ApplyRemoteOptions(arguments, settings, why)) {
        // Tested after the options, so "--rigctl-port 0" turns off a port set in the file.
        if (settings.port == 0) return nullptr;
        remote = std::make_unique<RemoteControl>(station);
        if (remote->listen(settings, why)) return remote;
        why = QStringLiteral("порт %1 на адресе %2: %3").arg(settings.port).arg(settings.address, why);
    }
    station.services.dialogs->message(
        QStringLiteral("Управление по сети (rigctl) не запущено, станция работает без него.\n") + why,
        MessageIcon::Warning, station.caption);
    return nullptr;
}

} // namespace zorvan::remote
