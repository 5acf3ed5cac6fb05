#include "client/online/match/match_endpoints.h"
