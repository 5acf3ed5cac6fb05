/*
 * Exercises the refresh token stores from outside: one seals the token with a key from a keyring,
 * one binds it to a device id, one just holds it in memory. The first two write a preference entry
 * named after the store's argument, so a test can save through a store and then reload, inspect or
 * overwrite that entry directly. Folders, preferences, the keyring pointer and the device id are
 * reached through static calls. The fixture therefore redirects the first three before a test and
 * puts them back after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "client/net/auth/device_bound_prefs_store.h"
#include "client/net/auth/keyring_token_store.h"
#include "client/net/auth/memory_token_store.h"
#include "client/net/auth/refresh_token_stores.h"
#include "host/net/crypto.h"
#include "host/net/keyring_seal.h"
#include "host/net/seal_keys.h"
#include "host/system/folders.h"
#include "host/system/preferences.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

/// A keyring in memory that counts its calls and can be made to fail.
class FakeKeyring final : public SealKeys {
public:
    [[nodiscard]] std::string Name() const override { return "desktop keyring"; }
    std::optional<std::string> Find(std::string_view alias) override {
        // Counted before the failure check, so an attempt on an unreachable keyring counts too.
        // Without that, an unchanged count could not show that a store stopped asking.
        ++Calls;
        LastAlias = alias;
        // No keyring and no key are different outcomes: the first throws, the second returns
        // nullopt.
        if (Unreachable) {
            throw SealError("no keyring");
        }
        auto it = Keys.find(std::string(alias));
        return it == Keys.end() ? std::nullopt : std::optional(it->second);
    }
    void Store(std::string_view alias, std::string_view key) override {
        ++Calls;
        if (Unreachable) {
            throw SealError("no keyring");
        }
        Keys[std::string(alias)] = std::string(key);
    }
    std::map<std::string, std::string> Keys;
    // Set by Find but not by Store, so seeing it filled after a save means the save looked for a
    // key first.
    std::string LastAlias;
    bool Unreachable = false;
    int Calls = 0;
};

/// Preferences in a folder of the test's own, and the seal on a fake keyring.
class TokenStoreTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's files; an
        // old folder with the same id is removed next.
        folder = std::filesystem::temp_directory_path() / ("tarvik-stores-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        Folders::Override(folder / "data", folder / "cache");
        // Must follow the override, so that the values come from the new empty folder and not from
        // the previous one.
        Preferences::Reload();
        // The seal is handed a pointer to a member of this fixture, so TearDown has to take it
        // back before the fixture is destroyed.
        KeyringSeal::UseKeys(&keyring);
    }
    void TearDown() override {
        KeyringSeal::UseKeys(nullptr);
        Folders::Override(std::nullopt, std::nullopt);
        Preferences::Reload();
        std::filesystem::remove_all(folder);
        HostTest::TearDown();
    }
    // Counts the warnings, so a test can tell one warning from a repeated one, which a search for
    // the line cannot.
    [[nodiscard]] int Warnings() const {
        int count = 0;
        for (const auto& [level, line] : Logged) {
            count += level == LogLevel::Warning ? 1 : 0;
        }
        return count;
    }
    std::filesystem::path folder;
    FakeKeyring keyring;
};

TEST_F(TokenStoreTest, TheKeyringStoreKeepsOnlyTheSealedTokenAndOpensItUnderItsAlias) {
    std::unique_ptr<IRefreshTokenStore> store = RefreshTokenStores::CreateDefault("game.dev", "dev");
    EXPECT_EQ(store->Load(), std::nullopt);
    EXPECT_EQ(keyring.Calls, 0);  // a fresh install asks the keyring nothing
    store->Save("refresh-123");
    EXPECT_EQ(keyring.LastAlias, "tarvik.refresh.game.dev");
    std::string sealed = Preferences::GetString("Tarvik.Auth.game.dev", "");
    EXPECT_FALSE(sealed.empty());
    EXPECT_EQ(sealed.find("refresh-123"), std::string::npos);
    Preferences::Reload();  // what a restart reads from the file
    // A new store object has no state from the save, so the token can only come from the
    // preference entry and the key in the fake keyring.
    EXPECT_EQ(KeyringTokenStore("game.dev").Load(), "refresh-123");
    EXPECT_EQ(store->Protection(), "desktop keyring AES-256-GCM");
}

TEST_F(TokenStoreTest, ATextThatDoesNotOpenIsDeleted) {
    KeyringTokenStore store("game.dev");
    store.Save("refresh-123");
    keyring.Keys.clear();  // the keyring lost its key
    EXPECT_EQ(store.Load(), std::nullopt);
    EXPECT_FALSE(Preferences::Has("Tarvik.Auth.game.dev"));
    // The failed load deleted the entry, so a new one is needed before the second way of failing
    // can be tried.
    store.Save("refresh-456");
    keyring.Unreachable = true;
    EXPECT_EQ(store.Load(), std::nullopt);
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Auth] Keystore open failed: SealError"));
    EXPECT_FALSE(Preferences::Has("Tarvik.Auth.game.dev"));
    // A failed open does not put the store into memory mode; in the tests below a failed save
    // does.
    EXPECT_FALSE(store.KeyringFailed());
}

TEST_F(TokenStoreTest, WithoutAKeyringTheTokenLivesInMemoryForTheRun) {
    KeyringTokenStore store("game.dev");
    // Saved while the keyring still works, so that the failing save below has an older entry to
    // leave in place.
    store.Save("older");
    std::string olderSealed = Preferences::GetString("Tarvik.Auth.game.dev", "");
    keyring.Unreachable = true;
    store.Save("refresh-123");
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(
        LoggedLine(LogLevel::Warning, "[Auth] Keystore seal failed, keeping the refresh token in memory: SealError"));
    EXPECT_EQ(store.Protection(), "memory only (keyring unavailable)");
    EXPECT_EQ(Preferences::GetString("Tarvik.Auth.game.dev", ""), olderSealed);  // the older seal stays
    // Taken after the failed save, which used the keyring itself; from here on the count must
    // stand still.
    int calls = keyring.Calls;
    EXPECT_EQ(store.Load(), "refresh-123");
    store.Save("refresh-456");
    EXPECT_EQ(store.Load(), "refresh-456");
    EXPECT_EQ(keyring.Calls, calls);  // memory mode never asks the keyring again
    EXPECT_EQ(Warnings(), 1);
    // Both tokens saved in memory mode begin with this prefix, so one search finds either of them
    // in a log line.
    for (const auto& [level, line] : Logged) {
        EXPECT_EQ(line.find("refresh-"), std::string::npos) << line;
    }
    // Clearing has to remove the older sealed entry as well as the token in memory, or a restart
    // would bring the older token back.
    store.Clear();
    EXPECT_EQ(store.Load(), std::nullopt);
    EXPECT_FALSE(Preferences::Has("Tarvik.Auth.game.dev"));
}

TEST_F(TokenStoreTest, PreferencesThatCannotBeWrittenAlsoKeepTheTokenInMemory) {
    std::filesystem::create_directories(folder);
    // A plain file stands where a parent folder is needed, so creating the data folder fails
    // whatever rights the user has. The fake keyring still works, which leaves the preference
    // write as the step that fails.
    std::ofstream(folder / "not-a-folder") << "x";
    Folders::Override(folder / "not-a-folder" / "data", folder / "cache");
    Preferences::Reload();
    KeyringTokenStore store("game.dev");
    store.Save("refresh-123");
    EXPECT_TRUE(store.KeyringFailed());
    EXPECT_TRUE(LoggedLine(LogLevel::Warning,
                           "[Auth] Keystore seal failed, keeping the refresh token in memory: PreferenceWriteError"));
    EXPECT_EQ(store.Load(), "refresh-123");
}

TEST_F(TokenStoreTest, TheRealKeyringWithoutASessionBusFallsBackToMemory) {
    KeyringSeal::UseKeys(nullptr);
    // Copied into strings because later changes to the environment may invalidate what getenv
    // returned.
    std::string bus = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // A session bus can also be found through a socket in the runtime folder, so removing the
    // address alone would not be enough.
    setenv("XDG_RUNTIME_DIR", (folder / "no-runtime").c_str(), 1);
    KeyringTokenStore store("game.dev");
    store.Save("refresh-123");
    EXPECT_TRUE(store.KeyringFailed());
    EXPECT_EQ(store.Load(), "refresh-123");
    EXPECT_FALSE(Preferences::Has("Tarvik.Auth.game.dev"));
    if (!bus.empty()) {
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    }
    if (runtime.empty()) {
        unsetenv("XDG_RUNTIME_DIR");
    } else {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
}

TEST_F(TokenStoreTest, TheDeviceBoundRecordIsAuthenticatedAndFreshEachTime) {
    DeviceBoundPrefsStore::SetDeviceIdForTests("machine-a");
    DeviceBoundPrefsStore store("game.dev");
    DeviceBoundPrefsStore::Bytes first = store.Seal("token");
    DeviceBoundPrefsStore::Bytes second = store.Seal("token");
    // Sealing the same token twice gives different bytes, yet both records open.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(store.Open(first), "token");
    EXPECT_EQ(store.Open(second), "token");
    store.Save("refresh-123");
    EXPECT_EQ(store.Load(), "refresh-123");
    DeviceBoundPrefsStore::SetDeviceIdForTests("machine-b");
    EXPECT_EQ(store.Load(), std::nullopt);  // another device: no token, the record stays
    EXPECT_TRUE(Preferences::Has("Tarvik.Auth.game.dev"));
    DeviceBoundPrefsStore::SetDeviceIdForTests("machine-a");
    // Valid Base64 around 63 bytes, one fewer than the 64 a five-letter token seals to. The record
    // is refused but the entry stays, as with the wrong device.
    Preferences::SetString("Tarvik.Auth.game.dev", Crypto::Base64(DeviceBoundPrefsStore::Bytes(63, 7)));
    EXPECT_EQ(store.Load(), std::nullopt);
    EXPECT_TRUE(Preferences::Has("Tarvik.Auth.game.dev"));
    // The space and the exclamation mark are outside the Base64 alphabet. Text that cannot even be
    // decoded is deleted, unlike a record that decodes but does not open.
    Preferences::SetString("Tarvik.Auth.game.dev", "not base64!");
    EXPECT_EQ(store.Load(), std::nullopt);
    EXPECT_FALSE(Preferences::Has("Tarvik.Auth.game.dev"));
    // The id was set through a static call and outlives this store, so the test does not leave its
    // machine name to later tests.
    DeviceBoundPrefsStore::SetDeviceIdForTests("");
}

TEST(MemoryTokenStore, ForgetsOnClear) {
    MemoryTokenStore store;
    store.Save("t");
    EXPECT_EQ(store.Load(), "t");
    store.Clear();
    EXPECT_EQ(store.Load(), std::nullopt);
}

}  // namespace
}  // namespace tarvik
