#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarvik {

/// What an open on-screen keyboard reports.
enum class TouchKeyboardStatus : std::uint8_t {
    Visible,    // still being typed on
    Done,       // confirmed: its text is the entry
    Canceled,   // dismissed by the player
    LostFocus,  // closed by the system (another app, a rotation)
};

/// How an on-screen keyboard opens. The layout is always the platform's default one.
struct TouchKeyboardOptions {
    bool Autocorrect = false;
    bool Multiline = false;
    /// Masked input, for passwords.
    bool Secure = false;
    /// Shown while the text is empty.
    std::string Placeholder;
    /// At most this many characters; 0 for no limit.
    int CharacterLimit = 0;
};

/// One opened on-screen keyboard, polled by its owner each frame.
class TouchKeyboardHandle {
public:
    virtual ~TouchKeyboardHandle() = default;
    [[nodiscard]] virtual TouchKeyboardStatus Status() const = 0;
    /// The text typed so far (the entry once `Done`).
    [[nodiscard]] virtual std::string Text() const = 0;
};

/// The phone's on-screen keyboard. This desktop has none; tests install a fake through TouchKeyboard::Set.
class TouchKeyboardDevice {
public:
    virtual ~TouchKeyboardDevice() = default;
    [[nodiscard]] virtual bool Supported() const = 0;
    [[nodiscard]] virtual std::shared_ptr<TouchKeyboardHandle> Open(std::string_view text,
                                                                    const TouchKeyboardOptions& options) = 0;
};

/// The platform's on-screen keyboard, when it has one. Main thread.
namespace TouchKeyboard {

/// A keyboard is installed and supported.
[[nodiscard]] bool Supported();
/// Opens the keyboard on `text`; none without a supported keyboard.
[[nodiscard]] std::shared_ptr<TouchKeyboardHandle> Open(std::string_view text, const TouchKeyboardOptions& options);
/// Not owned; the caller keeps it alive while it is set. None removes it.
void Set(TouchKeyboardDevice* device);

}  // namespace TouchKeyboard
}  // namespace tarvik
