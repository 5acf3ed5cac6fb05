#include "client/online/rooms/room_seat_view.h"
