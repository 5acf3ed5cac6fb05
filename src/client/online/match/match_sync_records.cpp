#include "client/online/match/match_sync_records.h"
