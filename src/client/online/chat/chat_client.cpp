#include "client/online/chat/chat_client.h"

namespace tarvik {}  // namespace tarvik
