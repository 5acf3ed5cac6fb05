/*
 * Holds the token in a plain optional, so Load returns what the last Save stored, and nothing
 * after Clear.
 */
#include "client/net/auth/memory_token_store.h"

namespace tarvik {

std::string MemoryTokenStore::Protection() const {
    return "memory only (log in again each launch)";
}

std::optional<std::string> MemoryTokenStore::Load() {
    return _value;
}

void MemoryTokenStore::Save(const std::optional<std::string>& refreshToken) {
    _value = refreshToken;
}

void MemoryTokenStore::Clear() {
    _value.reset();
}

}  // namespace tarvik
