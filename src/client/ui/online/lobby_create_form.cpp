#include "client/ui/online/online_lobby_screen.h"
