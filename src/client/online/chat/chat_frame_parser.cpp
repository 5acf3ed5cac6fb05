#include "client/online/chat/chat_frame_parser.h"

namespace tarvik {}  // namespace tarvik
