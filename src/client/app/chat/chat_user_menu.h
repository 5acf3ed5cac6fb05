#pragma once

#include <memory>

#include "client/ui/kit/menu_nav.h"

namespace tarvik {

class ChatClient;
struct ChatMessage;

/// The menu about the sender of a chat line: mute or unmute, report (with a list of reasons) and close.
class ChatUserMenu {
public:
    [[nodiscard]] bool Open() const { return _target != nullptr; }

    void Show(std::shared_ptr<const ChatMessage> m);
    void Close();
    /// Escape goes back from the reasons, or closes; other keys move the focus.
    void HandleKeys();
    /// Draws the centred panel while open.
    void Draw(ChatClient& chat);

private:
    MenuNav _nav;
    std::shared_ptr<const ChatMessage> _target;
    bool _reporting = false;
};

}  // namespace tarvik
