#include "host/net/keyring_seal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "host/net/crypto.h"
#include "host/net/seal_keys.h"

namespace tarvik {
namespace {

/// A keeper in memory, counting its calls; can be told to be unreachable.
class FakeKeys final : public SealKeys {
public:
    [[nodiscard]] std::string Name() const override { return "test keeper"; }
    std::optional<std::string> Find(std::string_view alias) override {
        ++Finds;
        if (Unreachable) {
            throw SealError("unreachable");
        }
        auto it = Keys.find(std::string(alias));
        return it == Keys.end() ? std::nullopt : std::optional(it->second);
    }
    void Store(std::string_view alias, std::string_view key) override {
        if (Unreachable) {
            throw SealError("unreachable");
        }
        Keys[std::string(alias)] = std::string(key);
    }
    std::map<std::string, std::string> Keys;
    bool Unreachable = false;
    int Finds = 0;
};

class KeyringSealTest : public ::testing::Test {
protected:
    void SetUp() override { KeyringSeal::UseKeys(&keys); }
    void TearDown() override { KeyringSeal::UseKeys(nullptr); }
    FakeKeys keys;
};

TEST_F(KeyringSealTest, SealsUnderOneKeyPerAliasAndOpensOnlyUnderIt) {
    std::string sealed = KeyringSeal::Seal("tarvik.refresh.a", "the-refresh-token");
    EXPECT_EQ(sealed.find("the-refresh-token"), std::string::npos);
    EXPECT_EQ(keys.Keys.size(), 1u);
    EXPECT_EQ(KeyringSeal::Open("tarvik.refresh.a", sealed), "the-refresh-token");
    // Fresh nonces: the same secret never seals to the same text.
    EXPECT_NE(KeyringSeal::Seal("tarvik.refresh.a", "the-refresh-token"), sealed);
    EXPECT_EQ(keys.Keys.size(), 1u);
    EXPECT_EQ(KeyringSeal::Open("tarvik.refresh.b", sealed), std::nullopt);
    EXPECT_EQ(KeyringSeal::Protection(), "test keeper AES-256-GCM");
}

TEST_F(KeyringSealTest, DamagedTextsOrALostKeyOpenToNothing) {
    std::string sealed = KeyringSeal::Seal("alias", "token");
    std::string flipped = sealed;
    flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
    EXPECT_EQ(KeyringSeal::Open("alias", flipped), std::nullopt);
    EXPECT_EQ(KeyringSeal::Open("alias", "not base64!"), std::nullopt);
    EXPECT_EQ(KeyringSeal::Open("alias", ""), std::nullopt);
    keys.Keys.clear();
    EXPECT_EQ(KeyringSeal::Open("alias", sealed), std::nullopt);
}

TEST_F(KeyringSealTest, AnUnreachableKeeperFailsTheSeal) {
    keys.Unreachable = true;
    EXPECT_THROW(static_cast<void>(KeyringSeal::Seal("alias", "token")), SealError);
}

TEST(KeyringSealDesktop, WithoutASessionBusThereIsNoKeyringAndTheSealFails) {
    std::string bus = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", "/nonexistent-tarvik-runtime", 1);
    EXPECT_THROW(static_cast<void>(KeyringSeal::Seal("tarvik.test", "token")), SealError);
    EXPECT_THROW(static_cast<void>(KeyringSeal::Open("tarvik.test", Crypto::Base64(Crypto::Bytes(40, 0)))), SealError);
    if (!bus.empty()) {
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    }
    if (runtime.empty()) {
        unsetenv("XDG_RUNTIME_DIR");
    } else {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
}

}  // namespace
}  // namespace tarvik
