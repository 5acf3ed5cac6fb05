#include "client/online/match/match_model.h"
