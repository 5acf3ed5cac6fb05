#include "client/online/rooms/create_room_options.h"
