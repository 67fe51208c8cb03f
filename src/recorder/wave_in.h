#pragma once

#include <QString>

namespace zorvan {

class AudioInput;

// The capture module: the monitoring and recording streams.
class WaveIn {
public:
    explicit WaveIn(AudioInput* input) : input_(input) {}

    void StartMonitoring();
    void StopMonitoring();
    void StartRecording(int channels, int bits, int sampleRate, int outputMode, const QString& path);
    void StopRecording();
    void ToggleRecordingPause();
    void SetMessageHook(bool install);
    bool recordingActive() const { return recordingActive_; }

private:
    AudioInput* input_;
    bool recordingActive_ = false;
};

} // namespace zorvan
