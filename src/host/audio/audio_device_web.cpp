// The page's sound: SDL's browser backend, whose audio context pulls the mix from the browser's audio callback on
// the main thread. Browsers keep a page silent until the player first clicks, touches or presses a key, so the
// context is resumed on that first gesture; until it plays, the frame clock renders each frame's time step, and the
// mixer's clock and every source run on as they do with no sound card.
#include <emscripten/emscripten.h>

#include "host/audio/audio_system.h"

// SDL keeps its audio context in the module's SDL2 object.
EM_JS(void, TarvikResumeAudioOnFirstGesture, (), {
    var events = [ "pointerdown", "mousedown", "touchend", "keydown" ];
    var resume = function() {
        var context = Module["SDL2"] ? Module["SDL2"].audioContext : undefined;
        if (!context) {
            return;
        }
        if (context.state == "running") {
            events.forEach(function(name) { document.removeEventListener(name, resume, true); });
            return;
        }
        context.resume();
    };
    events.forEach(function(name) { document.addEventListener(name, resume, true); });
});

EM_JS(int, TarvikAudioContextRunning, (), {
    var sdl = Module["SDL2"];
    return sdl && sdl.audioContext && sdl.audioContext.state == "running" ? 1 : 0;
});

namespace tarvik {

void AudioSystem::QuietDeviceLibrary() {}

void AudioSystem::DeviceOpened() {
    TarvikResumeAudioOnFirstGesture();
}

bool AudioSystem::DevicePulling() const {
    return Device != 0 && TarvikAudioContextRunning() != 0;
}

}  // namespace tarvik
