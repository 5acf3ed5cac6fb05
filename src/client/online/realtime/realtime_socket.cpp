#include "client/online/realtime/realtime_socket.h"
