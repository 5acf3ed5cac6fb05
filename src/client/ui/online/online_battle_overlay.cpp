#include "client/ui/online/online_battle_overlay.h"

#include "client/ui/online/i_online_battle_view.h"
#include "client/ui/online/i_online_screen_host.h"

namespace tarvik {}  // namespace tarvik
