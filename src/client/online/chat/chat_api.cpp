#include "client/online/chat/chat_api.h"

namespace tarvik {}  // namespace tarvik
