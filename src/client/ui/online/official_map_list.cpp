#include "client/ui/online/official_map_list.h"

#include "client/ui/online/i_online_battle_view.h"
#include "client/ui/online/i_online_screen_host.h"

namespace tarvik {}  // namespace tarvik
