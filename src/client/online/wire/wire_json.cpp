#include "client/online/wire/wire_json.h"
