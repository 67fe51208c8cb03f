#include "recorder/settings_file.h"

#include "platform/ini_file.h"
#include "recorder/recorder_state.h"

#include <algorithm>

namespace zorvan {

namespace {
const QString kSection = QStringLiteral("MP3");
const QString kReceiverDelayKey = QStringLiteral("Receiver Delay");
// More than this is no receiver's delay but a typing error.
constexpr int kMaxReceiverDelayMs = 2000;
} // namespace

void LoadSettings(RecorderState& recorder) {
    const QString& file = recorder.iniPath;
    Mp3Settings& s = recorder.mp3Settings;
    s.mp3Type = ReadIniInt(kSection, QStringLiteral("MP3 Type"), file, 0);
    s.vbrMaxBitrate = ReadIniInt(kSection, QStringLiteral("VBR Max Bitrate"), file, 320);
    s.vbrMinBitrate = ReadIniInt(kSection, QStringLiteral("VBR Min Bitrate"), file, 256);
    s.abrAverageBitrate = ReadIniInt(kSection, QStringLiteral("ABR Average Bitrate"), file, 128);
    s.cbrBitrate = ReadIniInt(kSection, QStringLiteral("CBR Bitrate"), file, 192);
    s.vbrQuality = ReadIniInt(kSection, QStringLiteral("VBR Quality"), file, 2);
    s.vbrRoutine = ReadIniInt(kSection, QStringLiteral("VBR Routine"), file, 0);
    s.lamePath = ReadIniString(kSection, QStringLiteral("Lame"), file);
    s.receiverDelayMs = std::clamp(ReadIniInt(kSection, kReceiverDelayKey, file, Mp3Settings::kDefaultReceiverDelayMs),
                                   0, kMaxReceiverDelayMs);
}

void SaveSettings(const RecorderState& recorder) {
    const QString& file = recorder.iniPath;
    const Mp3Settings& s = recorder.mp3Settings;
    WriteIniString(kSection, QStringLiteral("MP3 Type"), QString::number(s.mp3Type), file);
    WriteIniString(kSection, QStringLiteral("VBR Max Bitrate"), QString::number(s.vbrMaxBitrate), file);
    WriteIniString(kSection, QStringLiteral("VBR Min Bitrate"), QString::number(s.vbrMinBitrate), file);
    WriteIniString(kSection, QStringLiteral("ABR Average Bitrate"), QString::number(s.abrAverageBitrate), file);
    WriteIniString(kSection, QStringLiteral("VBR Quality"), QString::number(s.vbrQuality), file);
    WriteIniString(kSection, QStringLiteral("VBR Routine"), QString::number(s.vbrRoutine), file);
    WriteIniString(kSection, QStringLiteral("CBR Bitrate"), QString::number(s.cbrBitrate), file);
    WriteIniString(kSection, QStringLiteral("Lame"), s.lamePath, file);
    WriteIniString(kSection, kReceiverDelayKey, QString::number(s.receiverDelayMs), file);
}

} // namespace zorvan
