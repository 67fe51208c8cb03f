#include "platform/audio_input.h"

namespace zorvan {

std::unique_ptr<AudioInput> makeSystemAudioInput() { return nullptr; }

} // namespace zorvan
