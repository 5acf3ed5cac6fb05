#include "client/online/realtime/realtime_channel.h"
