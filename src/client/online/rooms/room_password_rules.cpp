#include "client/online/rooms/room_password_rules.h"
