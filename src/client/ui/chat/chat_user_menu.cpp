#include "client/ui/chat/chat_user_menu.h"

namespace tarvik {}  // namespace tarvik
