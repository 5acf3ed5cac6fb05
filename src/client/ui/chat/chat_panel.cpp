#include "client/ui/chat/chat_panel.h"

namespace tarvik {}  // namespace tarvik
