/*
 * Signs the listener on with the shared AudioSystem when enabled and off when disabled.
 */
#include "host/audio/audio_listener.h"

#include "host/audio/audio_system.h"

namespace tarvik {

void AudioListener::OnEnable() {
    AudioSystem::Get().AddListener(*this);
}

void AudioListener::OnDisable() {
    AudioSystem::Get().RemoveListener(*this);
}

}  // namespace tarvik
