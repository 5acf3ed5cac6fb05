#include "client/online/match/match_sync.h"
