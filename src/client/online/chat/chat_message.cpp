#include "client/online/chat/chat_message.h"

namespace tarvik {}  // namespace tarvik
