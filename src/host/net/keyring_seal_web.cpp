#include "host/net/keyring_seal.h"

// A browser has no keyring the game could give a key to: nothing is sealed on the web, and whoever asks is told so
// (the web build's session lives in the browser's cookies instead).
namespace tarvik::KeyringSeal {

namespace {

constexpr const char* NoKeyring = "there is no keyring in a web page";

}  // namespace

std::string Protection() {
    return "none (no keyring in a web page)";
}

std::string Seal(std::string_view /*alias*/, std::string_view /*secret*/) {
    throw SealError(NoKeyring);
}

std::optional<std::string> Open(std::string_view /*alias*/, std::string_view /*sealed*/) {
    throw SealError(NoKeyring);
}

void UseKeys(SealKeys* /*keys*/) {}

}  // namespace tarvik::KeyringSeal
