#include "client/ui/chat/chat_line_format.h"

namespace tarvik {}  // namespace tarvik
