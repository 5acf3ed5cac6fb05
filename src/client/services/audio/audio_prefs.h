#pragma once

#include <array>
#include <string>
#include <string_view>

#include "host/input/key.h"

namespace tarvik {

enum class SfxBus;

/// The player's five channel volumes and the mute switch, kept in the preferences. Every sound player takes its bus
/// volume from here; the listener's volume is the master channel, or 0 while muted. Loads on first use and stays
/// loaded; every change is written to the preferences at once. Main thread only.
namespace AudioPrefs {

enum class Channel { Master = 0, Sfx = 1, Music = 2, Ambience = 3, Ui = 4, Count = 5 };

inline constexpr int ChannelCount = static_cast<int>(Channel::Count);
inline constexpr std::string_view Prefix = "Tarvik.Audio.";
/// Key suffix of each channel, by `Channel`.
inline constexpr std::array<std::string_view, ChannelCount> Keys = {"Master", "Sfx", "Music", "Ambience", "Ui"};
inline constexpr std::array<std::string_view, ChannelCount> LabelKeys = {
    "audio.channel.master", "audio.channel.sfx", "audio.channel.music", "audio.channel.ambience", "audio.channel.ui"};
inline constexpr std::array<float, ChannelCount> Defaults = {0.8f, 0.9f, 0.55f, 0.7f, 0.7f};
inline constexpr std::string_view MutedKey = "Tarvik.Audio.Muted";
/// Mutes; with Shift it opens the sound panel.
inline constexpr Key MuteKey = Key::F7;

/// Reads the five volumes (clamped to 0..1) and the mute switch from the preferences.
void Load();
/// Load, unless already loaded.
void Ensure();
[[nodiscard]] bool Loaded();

/// Current volume of a channel, 0..1.
[[nodiscard]] float Get(Channel c);
/// Stores the volume clamped to 0..1 and rounded (halves to even) to a multiple of 0.05, and writes its preference
/// unless it equals the stored one; does not flush.
void Set(Channel c, float v);
/// The channel volume, 0..1 (also the current values, by `Channel`).
[[nodiscard]] const std::array<float, ChannelCount>& Values();

[[nodiscard]] bool Muted();
/// Writes and flushes the mute switch when it changes.
void SetMuted(bool muted);
/// Flushes the preferences to storage.
void Save();

/// The volume of a sound bus: its own channel, never multiplied by the master channel.
[[nodiscard]] float Bus(SfxBus bus);
/// 0 while muted, else the master channel.
[[nodiscard]] float ListenerVolume();
/// The channel volume in percent, halves to even.
[[nodiscard]] int Percent(Channel c);
/// Localised name of a channel (0..4); empty outside.
[[nodiscard]] std::string Label(int channel);

/// Forgets the loaded values, so the next use reads the preferences again (tests).
void Reset();

}  // namespace AudioPrefs
}  // namespace tarvik
