#include "client/online/rooms/room_api.h"
