#include "client/ui/online/online_room_screen.h"
