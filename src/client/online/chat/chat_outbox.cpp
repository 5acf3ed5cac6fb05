#include "client/online/chat/chat_outbox.h"

namespace tarvik {}  // namespace tarvik
