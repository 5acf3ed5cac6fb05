/*
 * Hands text to the GUI layer's clipboard and ignores an empty one.
 */
#include "client/app/chat/clipboard.h"

#include "host/gui/gui.h"

namespace tarvik::Clipboard {

void Copy(std::string_view text) {
    if (!text.empty()) {
        Gui::SetClipboard(text);
    }
}

}  // namespace tarvik::Clipboard
