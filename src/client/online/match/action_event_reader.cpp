#include "client/online/match/action_event_reader.h"
