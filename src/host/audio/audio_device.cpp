// The desktop's sound card: SDL over the system's sound library, pulling the mix on SDL's own audio thread.
#include <alsa/asoundlib.h>

#include "host/audio/audio_system.h"

namespace tarvik {
namespace {

// Without a sound card the sound library prints a page of its own reasons to standard error;
// the one warning of OpenDevice says all there is to say.
void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}

}  // namespace

void AudioSystem::QuietDeviceLibrary() {
    snd_lib_error_set_handler(IgnoreAlsaError);
}

void AudioSystem::DeviceOpened() {}

bool AudioSystem::DevicePulling() const {
    return Device != 0;
}

}  // namespace tarvik
