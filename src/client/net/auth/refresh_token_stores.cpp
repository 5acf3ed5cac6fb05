/*
 * Builds a new keyring store for the key on each call and hands its sole ownership to the caller.
 */
#include "client/net/auth/refresh_token_stores.h"

#include "client/net/auth/keyring_token_store.h"

namespace tarvik::RefreshTokenStores {

std::unique_ptr<IRefreshTokenStore> CreateDefault(std::string_view key, std::string_view /*environment*/) {
    return std::make_unique<KeyringTokenStore>(key);
}

}  // namespace tarvik::RefreshTokenStores
