/*
 * Builds default weather rules and searches their id lists.
 */
#include "core/rules/weather_v3_rules.h"

#include <algorithm>

namespace tarvik {

std::shared_ptr<WeatherV3Rules> WeatherV3Rules::CreateDefault() {
    // Each call makes a separate object, so adjusting one leaves the others unchanged.
    return std::make_shared<WeatherV3Rules>();
}

bool WeatherV3Rules::Contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace tarvik
