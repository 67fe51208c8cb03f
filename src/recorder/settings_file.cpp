/*
 * Moves the recorder settings between the settings file and Mp3Settings. LoadSettings needs
 * iniPath set and fills recorder.iniFile; SaveSettings puts the current values into that same
 * object and saves it. A read error kept in iniReadError links the two: while it is set, nothing
 * is saved.
 */
#include "recorder/settings_file.h"

#include "platform/ini_file.h"
#include "recorder/recorder_state.h"

#include <algorithm>

namespace zorvan {

namespace {
// The receiver and capture keys share this section with the encoder's. Renaming a section or key
// makes values in existing files go unread, and the defaults apply.
const QString kSection = QStringLiteral("MP3");
const QString kReceiverDelayKey = QStringLiteral("Receiver Delay");
const QString kReceiverDelaySpreadKey = QStringLiteral("Receiver Delay Spread");
const QString kReceiverFallKey = QStringLiteral("Receiver Fall");
const QString kCaptureSourceKey = QStringLiteral("Capture Source");
// More than this is no receiver's delay but a typing error.
constexpr int kMaxReceiverDelayMs = 2000;
} // namespace

void LoadSettings(RecorderState& recorder) {
    IniFile& ini = recorder.iniFile;
    // An error left from an earlier load would make SaveSettings refuse.
    recorder.iniReadError.clear();
    ini.read(recorder.iniPath, recorder.iniReadError);
    Mp3Settings& s = recorder.mp3Settings;
    // The fallbacks repeat the initial values in Mp3Settings, so a change to one needs the other.
    // These numbers are taken without a range check.
    s.mp3Type = ini.readInt(kSection, QStringLiteral("MP3 Type"), 0);
    s.vbrMaxBitrate = ini.readInt(kSection, QStringLiteral("VBR Max Bitrate"), 320);
    s.vbrMinBitrate = ini.readInt(kSection, QStringLiteral("VBR Min Bitrate"), 256);
    s.abrAverageBitrate = ini.readInt(kSection, QStringLiteral("ABR Average Bitrate"), 128);
    s.cbrBitrate = ini.readInt(kSection, QStringLiteral("CBR Bitrate"), 192);
    s.vbrQuality = ini.readInt(kSection, QStringLiteral("VBR Quality"), 2);
    s.vbrRoutine = ini.readInt(kSection, QStringLiteral("VBR Routine"), 0);
    s.lamePath = ini.readString(kSection, QStringLiteral("Lame"));
    // A value of nothing but blanks becomes empty, which selects the sound server's default
    // source.
    s.captureSource = ini.readString(kSection, kCaptureSourceKey).trimmed();
    // An entry of 5000 becomes 2000 and -5 becomes 0. The next save writes the clamped number, not
    // the one typed.
    s.receiverDelayMs = std::clamp(ini.readInt(kSection, kReceiverDelayKey, Mp3Settings::kDefaultReceiverDelayMs),
                                   0, kMaxReceiverDelayMs);
    s.receiverDelaySpreadMs =
        std::clamp(ini.readInt(kSection, kReceiverDelaySpreadKey, Mp3Settings::kDefaultReceiverDelaySpreadMs), 0,
                   kMaxReceiverDelayMs);
    s.receiverFallMs = std::clamp(ini.readInt(kSection, kReceiverFallKey, Mp3Settings::kDefaultReceiverFallMs), 0,
                                  kMaxReceiverDelayMs);
}

bool SaveSettings(RecorderState& recorder, QString& error) {
    // A file that is there but could not be read is not replaced by one
    // holding only these keys: whatever else it holds would be lost.
    if (!recorder.iniReadError.isEmpty()) {
        error = recorder.iniReadError;
        return false;
    }
    IniFile& ini = recorder.iniFile;
    const Mp3Settings& s = recorder.mp3Settings;
    // Each key here must be spelled as in LoadSettings, or the value would not come back at the
    // next start.
    ini.write(kSection, QStringLiteral("MP3 Type"), QString::number(s.mp3Type));
    ini.write(kSection, QStringLiteral("VBR Max Bitrate"), QString::number(s.vbrMaxBitrate));
    ini.write(kSection, QStringLiteral("VBR Min Bitrate"), QString::number(s.vbrMinBitrate));
    ini.write(kSection, QStringLiteral("ABR Average Bitrate"), QString::number(s.abrAverageBitrate));
    ini.write(kSection, QStringLiteral("VBR Quality"), QString::number(s.vbrQuality));
    ini.write(kSection, QStringLiteral("VBR Routine"), QString::number(s.vbrRoutine));
    ini.write(kSection, QStringLiteral("CBR Bitrate"), QString::number(s.cbrBitrate));
    ini.write(kSection, QStringLiteral("Lame"), s.lamePath);
    ini.write(kSection, kReceiverDelayKey, QString::number(s.receiverDelayMs));
    ini.write(kSection, kReceiverDelaySpreadKey, QString::number(s.receiverDelaySpreadMs));
    ini.write(kSection, kReceiverFallKey, QString::number(s.receiverFallMs));
    ini.write(kSection, kCaptureSourceKey, s.captureSource);
    // The result and the error text come from this step alone.
    return ini.save(error);
}

} // namespace zorvan
