#include "client/online/rooms/public_room_view.h"
