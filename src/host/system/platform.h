#pragma once

#include <cstdint>

namespace tarvik {

enum class PlatformKind : std::uint8_t { Desktop, Windows, Android, Web };

/// Safe area of the screen in pixels, y up from the bottom-left corner.
struct SafeArea {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

class PhoneServices;
class WebPage;

/// What the game may ask of the platform it runs on. These are run-time values, set for this desktop
/// at start-up, so that tests can set any platform's and run its branches here. Main thread.
namespace Platform {

/// Desktop on the desktop build, Web on the web build.
[[nodiscard]] PlatformKind Kind();
/// A touch screen; in a browser, one the browser reports.
[[nodiscard]] bool HasTouch();
/// A mouse or another fine pointer. A desktop cannot tell and counts one; a browser says whether it has one.
[[nodiscard]] bool HasMouse();
/// Pixels per inch of the display when known for sure, else 0 (a window on a desktop reports 96).
[[nodiscard]] float Dpi();
/// The whole window on a desktop.
[[nodiscard]] SafeArea Safe();
/// Memory of the machine in megabytes (0 when unknown).
[[nodiscard]] int SystemMemoryMegabytes();
/// The phone's services (vibration, sharing, key box, installer), or none off a phone.
[[nodiscard]] PhoneServices* Phone();
/// The page the game runs in, or none off the web.
[[nodiscard]] WebPage* Page();

void SetKind(PlatformKind kind);
void SetHasTouch(bool touch);
void SetHasMouse(bool mouse);
void SetDpi(float dpi);
/// Empty (width 0) means the whole window.
void SetSafe(SafeArea area);
void SetSystemMemoryMegabytes(int megabytes);
/// Not owned; the caller keeps it alive while it is set.
void SetPhone(PhoneServices* phone);
void SetPage(WebPage* page);
/// Back to this build's values.
void Reset();

}  // namespace Platform
}  // namespace tarvik
