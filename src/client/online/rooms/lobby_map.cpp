#include "client/online/rooms/lobby_map.h"
