#pragma once

#include "recorder/wave_device.h"
#include "recorder/wav_writer.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QEvent;
class QObject;
class QWidget;

namespace zorvan {

class AudioInput;
class Dialogs;

// A recording that ended by itself: the file it was writing, why, and the
// system's own words for it (blank when there are none).
struct RecordingFailure {
    QString path;
    QString reason;
    QString detail;
};

// Why a recording ends when its capture stream goes away.
inline constexpr char kSoundLostReason[] = "нет звукового входа";

// The capture module: the monitoring stream that feeds the level meter and the
// recording stream that feeds the output file, both on the default input.
// Filled buffers come back as events to the main window and are taken by the
// message hook (CallbackProc), on the user-interface thread.
class WaveIn {
public:
    // `caption` is the window caption, the title of this module's message boxes.
    WaveIn(AudioInput* input, Dialogs* dialogs, QWidget* window, const QString& caption);
    ~WaveIn();
    WaveIn(const WaveIn&) = delete;
    WaveIn& operator=(const WaveIn&) = delete;

    // False when no stream could be opened: a message box says why, or with
    // `failure` given the text goes there (the quiet retries).
    bool StartMonitoring(QString* failure = nullptr);
    void StopMonitoring();
    // False when nothing was started because the output file cannot be made
    // (a message box has named the file and the reason; with `failure` given,
    // the text goes there instead, for a caller that reports it its own way).
    bool StartRecording(int channels, int bits, int sampleRate, int outputMode, const QString& path,
                        QString* failure = nullptr);
    void StopRecording();
    // The sound is gone: the running recording keeps what its stream handed
    // back, is closed, and its failure is kept for the report.
    void StopLostRecording();
    void ToggleRecordingPause();
    void SetMessageHook(bool install);
    // The hook: takes filled-buffer events; false lets the window handle the
    // event as it would without the hook.
    bool CallbackProc(QObject* window, QEvent* event);

    bool recordingActive() const { return recordingActive_; }
    // The file the running recording was started with.
    const QString& recordPath() const { return recordPath_; }
    bool recordingPaused() const { return recordingPaused_; }
    bool monitorOpen() const { return monitorDevice_ != nullptr; }
    bool monitorRunning() const { return monitorRunning_; }
    // The open monitoring stream has ended by itself, or was given up as stalled.
    bool monitorLost() const { return monitorLost_; }
    // Chunks of sound the running monitoring stream has brought so far.
    qint64 monitorChunks() const { return monitorChunks_; }
    // The running monitoring stream brings nothing although it was not reported
    // ended: it is stopped and taken as ended by itself (onMonitorLost).
    void GiveUpStalledMonitoring();
    bool recordOpen() const { return recordDevice_ != nullptr; }
    bool hookInstalled() const { return hook_ != nullptr; }
    int lastMonitorBuffer() const { return lastMonitorBuffer_; }
    int outputMode() const { return outputMode_; }
    quint32 recordBufferBytes() const { return recordBufferBytes_; }
    const WaveFormat& recordFormat() const { return recordFormat_; }
    const WavWriter& writer() const { return writer_; }
    // The data of monitoring buffer i (0..2); null while monitoring is closed.
    const char* monitorBuffer(int i) const;

    // Sees every chunk of monitoring sound with its capture time (interleaved
    // 16-bit frames); the station hands it to its HeardLevels.
    std::function<void(const qint16* samples, int frames, int channels, int sampleRate, qint64 captureMs)>
        onMonitorSound;

    // How soon both streams hand their sound over, these and the ones opened
    // later (see SoundPace); prompt at first.
    void setSoundPace(SoundPace pace);
    SoundPace soundPace() const { return soundPace_; }

    // The monitoring stream ended by itself (the sound server went away), and
    // the first sound of each monitoring stream came in. Both on the
    // user-interface thread, from inside the stream's report.
    std::function<void()> onMonitorLost, onMonitorHeard;

    // The last error met while re-queuing or writing; blank when none.
    QString lastErrorText;

    // A recording stopped by a failed write or a lost capture stream, once;
    // empty when none. The file is closed with a header matching its bytes.
    std::optional<RecordingFailure> takeRecordingFailure() { return std::exchange(recordingFailure_, std::nullopt); }

    // The devices, for feeding bytes in tests; null when the stream is closed.
    WaveInDevice* monitorDevice() { return monitorDevice_.get(); }
    WaveInDevice* recordDevice() { return recordDevice_.get(); }

    // Longest file a recording writes: the RIFF size field (file length − 8)
    // has 32 bits. A longer recording goes on in the next free name.
    static constexpr qint64 kMaxWavFileBytes = 0xFFFFFFFFLL + 8;
    // Lowers that limit, so tests reach it without gigabytes.
    void setMaxFileBytes(qint64 bytes) { maxFileBytes_ = bytes; }

    static constexpr int kMonitorBuffers = 3;
    static constexpr int kRecordBuffers = 5;
    static constexpr quint32 kMonitorBufferBytes = 8192;

private:
    class Hook;
    void showDeviceError(const QString& text);
    void writeRecordingBuffer(const QByteArray& bytes);
    void closeRecordDevice();
    // Ends the running recording as StopRecording does and keeps why.
    void failRecording(const QString& reason, const QString& detail = {});
    // The monitoring stream is gone: its buffers fall silent and the loss is told.
    void monitorEnded();

    AudioInput* input_;
    Dialogs* dialogs_;
    bool deviceErrorShowing_ = false; // a box about the sound input waits
    QWidget* window_;
    const QString& caption_;

    std::unique_ptr<WaveInDevice> monitorDevice_;
    bool monitorRunning_ = false;
    int lastMonitorBuffer_ = 0;
    bool monitorHeard_ = false; // the running monitoring stream has brought sound
    bool monitorLost_ = false;
    qint64 monitorChunks_ = 0;
    std::unique_ptr<WaveInDevice> recordDevice_;
    SoundPace soundPace_ = SoundPace::Prompt;
    bool recordingActive_ = false;
    bool recordingPaused_ = false;
    int outputMode_ = 0;
    WaveFormat recordFormat_;
    quint32 recordBufferBytes_ = 0;
    WavWriter writer_;
    QString recordPath_; // the name the recording was started with
    qint64 maxFileBytes_ = kMaxWavFileBytes;
    std::unique_ptr<Hook> hook_;
    std::array<qint16, 2048> chunk_{}; // aligned copy of a monitoring chunk
    std::optional<RecordingFailure> recordingFailure_;
    int recordGeneration_ = 0; // which recording a deferred stream failure belongs to

    // The headers live for the whole run; their memory for one stream.
    std::array<WaveHeader, kMonitorBuffers> monitorHeaders_{};
    std::array<WaveHeader, kRecordBuffers> recordHeaders_{};
    std::array<std::unique_ptr<char[]>, kMonitorBuffers> monitorMemory_;
    std::array<std::unique_ptr<char[]>, kRecordBuffers> recordMemory_;
};

// rate x bits / 8 x 0.1 rounded (halves to even), less its remainder by the
// block align: the size of each recording buffer.
quint32 RecordBufferBytes(int channels, int bits, int sampleRate);
// The format record of a recording stream.
WaveFormat RecordingFormat(int channels, int bits, int sampleRate);

} // namespace zorvan
