#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace zorvan {
struct Station;
}

namespace zorvan::remote {

class RigctlServer;
class StationRig;

// Where the server listens: port 0 is off.
struct RemoteSettings {
    int port = 0;
    QString address = QStringLiteral("127.0.0.1");
};

// Keys "rigctl port" and "rigctl address" of section "MP3" of the settings file.
RemoteSettings ReadRemoteSettings(const QString& iniPath);
// "--rigctl-port N" and "--rigctl-address A" (also with "="), over the file's
// values. False with `why` set when a value cannot be used.
bool ApplyRemoteOptions(const QStringList& arguments, RemoteSettings& settings, QString& why);

// The running server and the station side it answers from.
class RemoteControl {
public:
    RemoteControl(Station& station);
    ~RemoteControl();
    bool listen(const RemoteSettings& settings, QString& why);
    RigctlServer& server() { return *server_; }
    StationRig& rig() { return *rig_; }

private:
    std::unique_ptr<StationRig> rig_;
    std::unique_ptr<RigctlServer> server_;
};

// Starts control from other programs when the settings file or the command
// line asks for it; nothing when neither does. A port that cannot be used is
// said once in a message box, and the station runs on without it.
std::unique_ptr<RemoteControl> StartRemoteControl(Station& station, const QStringList& arguments);

} // namespace zorvan::remote
