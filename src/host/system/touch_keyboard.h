#pragma once

#include <string>

namespace tarvik {

/// What an on-screen keyboard is opened with.
struct TouchKeyboardRequest {
    std::string Text;
    std::string Placeholder;
    /// Characters at most; 0 for no limit.
    int CharacterLimit = 0;
    bool AutoCorrect = false;
    bool Multiline = false;
    bool Secure = false;
    bool Alert = false;
};

/// A phone's on-screen keyboard while it is open.
class TouchKeyboard {
public:
    enum class Status : int { Visible, Done, Canceled, LostFocus };

    virtual ~TouchKeyboard() = default;
    /// What the player has typed so far.
    [[nodiscard]] virtual std::string Text() const = 0;
    [[nodiscard]] virtual Status State() const = 0;
    /// Closes the keyboard.
    virtual void Hide() = 0;
};

}  // namespace tarvik
