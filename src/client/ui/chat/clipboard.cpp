#include "client/ui/chat/clipboard.h"

namespace tarvik {}  // namespace tarvik
