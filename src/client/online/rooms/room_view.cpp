#include "client/online/rooms/room_view.h"
