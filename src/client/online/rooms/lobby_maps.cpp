#include "client/online/rooms/lobby_maps.h"
#include "client/online/rooms/lobby_downloads.h"
#include "client/online/rooms/room_entry.h"
