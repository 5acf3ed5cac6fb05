#include "client/ui/online/ranking_screen.h"

#include "client/ui/online/i_online_battle_view.h"
#include "client/ui/online/i_online_screen_host.h"

namespace tarvik {}  // namespace tarvik
