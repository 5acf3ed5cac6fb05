#include "client/online/chat/chat_store.h"

namespace tarvik {}  // namespace tarvik
