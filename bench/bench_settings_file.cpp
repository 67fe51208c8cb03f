// Start-up and shut-down with a large settings file (30 MB of other programs'
// sections, mixed line ends): one read at start-up, one write at shut-down.
#include "recorder/recorder_state.h"
#include "recorder/settings_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray largeSettings() {
    const char* const ends[] = {"\n", "\r\n"};
    QByteArray b = "[Other]\r\n";
    for (int i = 0; i < 1150000; ++i) b += "Entry" + QByteArray::number(i) + " = some value " + ends[i % 2];
    return b + "[MP3]\nCBR Bitrate=64\r\n";
}

void BM_SettingsLoadAndSave30MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("melvora.ini"));
    const QByteArray content = largeSettings();
    for (auto _ : state) {
        state.PauseTiming();
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        state.ResumeTiming();
        zorvan::RecorderState r;
        r.iniPath = path;
        zorvan::LoadSettings(r);
        r.mp3Settings.cbrBitrate += 1;
        QString error;
        if (!zorvan::SaveSettings(r, error)) state.SkipWithError("not saved");
    }
    state.counters["MB"] = double(content.size()) / 1e6;
}
BENCHMARK(BM_SettingsLoadAndSave30MB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
