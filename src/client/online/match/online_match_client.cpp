#include "client/online/match/online_match_client.h"
