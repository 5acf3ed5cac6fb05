#include "client/ui/online/online_lobby_screen.h"

#include "client/ui/online/online_lobby_screen_app.h"
