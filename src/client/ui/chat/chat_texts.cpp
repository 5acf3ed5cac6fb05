#include "client/ui/chat/chat_texts.h"

namespace tarvik {}  // namespace tarvik
