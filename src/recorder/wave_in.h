#pragma once

namespace zorvan {

class AudioInput;

// The capture module: the monitoring and recording streams.
class WaveIn {
public:
    explicit WaveIn(AudioInput* input) : input_(input) {}

private:
    AudioInput* input_;
};

} // namespace zorvan
