#include "client/online/chat/chat_wire.h"

namespace tarvik {}  // namespace tarvik
