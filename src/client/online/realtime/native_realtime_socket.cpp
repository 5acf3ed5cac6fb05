#include "client/online/realtime/native_realtime_socket.h"
