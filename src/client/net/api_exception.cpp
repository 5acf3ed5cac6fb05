#include "client/net/api_exception.h"

namespace tarvik {

ApiException::ApiException(ApiError error) : std::runtime_error(error.ToString()), _error(std::move(error)) {}

}  // namespace tarvik
