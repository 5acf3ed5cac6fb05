#include "client/online/match/match_sync_protocol.h"
