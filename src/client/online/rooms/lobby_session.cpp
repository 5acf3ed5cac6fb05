#include "client/online/rooms/lobby_session.h"
