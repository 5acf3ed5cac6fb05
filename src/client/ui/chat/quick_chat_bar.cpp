#include "client/ui/chat/quick_chat_bar.h"

namespace tarvik {}  // namespace tarvik
