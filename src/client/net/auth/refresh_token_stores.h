#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "client/net/auth/i_refresh_token_store.h"

namespace tarvik {

/// Picks the store of the refresh token.
namespace RefreshTokenStores {

/// The keyring-sealed store for the key; the environment takes no part in the choice.
[[nodiscard]] std::unique_ptr<IRefreshTokenStore> CreateDefault(std::string_view key, std::string_view environment);

}  // namespace RefreshTokenStores
}  // namespace tarvik
