#pragma once

namespace tarvik {

/// Short vibrations when the local player fires and when a direct hit lands on or comes from them, through the
/// phone's services (none off a phone). Off with the player's vibration setting. A phone that has no vibrator or
/// fails plays on silently. Main thread.
namespace HapticFeedback {

/// One vibration of that many milliseconds at an amplitude of 1..255; nothing with vibration switched off. The
/// phone's services take the length alone.
void Pulse(int milliseconds, int amplitude);
/// 35 ms at 150 for a heavy weapon, 20 ms at 100 otherwise.
void Fire(bool heavy);
/// 65 ms at 220.
void Hit();

}  // namespace HapticFeedback
}  // namespace tarvik
