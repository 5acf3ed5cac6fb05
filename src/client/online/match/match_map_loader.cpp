#include "client/online/match/match_map_loader.h"
