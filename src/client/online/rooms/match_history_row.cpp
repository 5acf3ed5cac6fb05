#include "client/online/rooms/match_history_row.h"
