#include "client/online/chat/chat_errors.h"

namespace tarvik {}  // namespace tarvik
