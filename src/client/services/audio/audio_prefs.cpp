/*
 * Keeps the channel volumes and mute switch in one static state backed by the preferences. The
 * getters and setters call Ensure first, so the stored values are read before anything is returned
 * or compared. Set and SetMuted change the memory copy and the preference together, but only
 * SetMuted and Save flush.
 */
#include "client/services/audio/audio_prefs.h"

#include <algorithm>
#include <string>

#include "client/services/audio/sfx_bus.h"
#include "client/ui/loc/loc.h"
#include "core/math/rounding.h"
#include "host/math/math.h"
#include "host/system/preferences.h"

namespace tarvik::AudioPrefs {
namespace {

struct State {
    std::array<float, ChannelCount> Values = Defaults;
    bool Loaded = false;
    bool Muted = false;
};

State& Prefs() {
    static State state;
    return state;
}

// Indexes without a bounds check, so callers must pass a real channel; Load and Set see to that.
std::string KeyOf(Channel c) {
    return std::string(Prefix) + std::string(Keys[static_cast<std::size_t>(c)]);
}

// Reads tolerate a bad channel by clamping it: 9 reads the last channel, -1 the first.
std::size_t IndexOf(Channel c) {
    return static_cast<std::size_t>(std::clamp(static_cast<int>(c), 0, ChannelCount - 1));
}

}  // namespace

void Load() {
    State& s = Prefs();
    // Works on the state directly, because Get would call Ensure and come back here while Loaded
    // is still false.
    for (int c = 0; c < ChannelCount; ++c) {
        const auto channel = static_cast<Channel>(c);
        const float stored = Preferences::GetFloat(KeyOf(channel), Defaults[static_cast<std::size_t>(c)]);
        // A damaged or hand-edited value may be anything; NaN reads as the default.
        s.Values[static_cast<std::size_t>(c)] =
            stored == stored ? std::clamp(stored, 0.0f, 1.0f) : Defaults[static_cast<std::size_t>(c)];
    }
    s.Muted = Preferences::GetInt(MutedKey, 0) != 0;
    s.Loaded = true;
}

void Ensure() {
    if (!Prefs().Loaded) {
        Load();
    }
}

bool Loaded() {
    return Prefs().Loaded;
}

float Get(Channel c) {
    Ensure();
    return Prefs().Values[IndexOf(c)];
}

void Set(Channel c, float v) {
    Ensure();
    // Unlike Get, a write to a channel out of range is dropped rather than clamped, so it can't
    // change a neighbour.
    if (static_cast<int>(c) < 0 || static_cast<int>(c) >= ChannelCount) {
        return;
    }
    // NaN fails the self-comparison and becomes 0, since clamp would pass it through.
    const float clamped = v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    // For example 0.33 * 20 = 6.6 rounds to 7 and gives 0.35.
    const float stepped = RoundHalfEven(clamped * 20.0f) / 20.0f;
    float& stored = Prefs().Values[IndexOf(c)];
    if (Math::Approximately(stepped, stored)) {
        return;
    }
    stored = stepped;
    Preferences::SetFloat(KeyOf(c), stepped);
}

// The reference is to the live state, so later calls of Set, Load or Reset show through it.
const std::array<float, ChannelCount>& Values() {
    Ensure();
    return Prefs().Values;
}

bool Muted() {
    Ensure();
    return Prefs().Muted;
}

void SetMuted(bool muted) {
    Ensure();
    if (Prefs().Muted == muted) {
        return;
    }
    Prefs().Muted = muted;
    Preferences::SetInt(MutedKey, muted ? 1 : 0);
    Preferences::Flush();
}

void Save() {
    Ensure();
    Preferences::Flush();
}

float Bus(SfxBus bus) {
    switch (bus) {
        case SfxBus::Sfx:
            return Get(Channel::Sfx);
        case SfxBus::Ui:
            return Get(Channel::Ui);
        case SfxBus::Music:
            return Get(Channel::Music);
        case SfxBus::Ambience:
            return Get(Channel::Ambience);
    }
    // Reached only by a number outside the enum's members.
    return Get(Channel::Sfx);
}

float ListenerVolume() {
    // Muting leaves the master value untouched, so unmuting brings the old volume back.
    return Muted() ? 0.0f : Get(Channel::Master);
}

int Percent(Channel c) {
    return static_cast<int>(RoundHalfEven(Get(c) * 100.0f));
}

std::string Label(int channel) {
    if (channel < 0 || channel >= ChannelCount) {
        return {};
    }
    return Loc::T(LabelKeys[static_cast<std::size_t>(channel)]);
}

void Reset() {
    // Clears only the memory copy; the stored preferences remain.
    Prefs() = State{};
}

}  // namespace tarvik::AudioPrefs
