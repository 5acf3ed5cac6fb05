/*
 * Checks KeyringSeal in two settings: with a keeper in memory, and against the desktop keyring.
 * The fixture with the fake installs it through the static UseKeys and takes it out again, so the
 * later tests, which install nothing, reach the desktop keyring. These change process-wide
 * environment variables to choose which session bus is found, and put the old values back
 * afterwards. A missing or wrong key must open to nullopt, while a keeper that cannot be reached
 * must throw SealError.
 */
#include "host/net/keyring_seal.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "host/net/crypto.h"
#include "host/net/seal_keys.h"
#include "host/system/child_process.h"

namespace tarvik {
namespace {

/// A keeper in memory, counting its calls; can be told to be unreachable.
class FakeKeys final : public SealKeys {
public:
    [[nodiscard]] std::string Name() const override { return "test keeper"; }
    std::optional<std::string> Find(std::string_view alias) override {
        // Counted before the reachability check, so a lookup that throws counts too.
        ++Finds;
        if (Unreachable) {
            throw SealError("unreachable");
        }
        auto it = Keys.find(std::string(alias));
        // An alias without a key gives nullopt, which callers can tell apart from the throw for an
        // unreachable keeper.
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
    // KeyringSeal is handed the address of a fixture member, so TearDown has to withdraw it before
    // the fixture is destroyed.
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
    // The second Seal found the key stored by the first, so the map still holds one entry.
    EXPECT_EQ(keys.Keys.size(), 1u);
    // Only alias a has a key at this point, so this covers opening under an alias that was never
    // sealed.
    EXPECT_EQ(KeyringSeal::Open("tarvik.refresh.b", sealed), std::nullopt);
    EXPECT_EQ(KeyringSeal::Protection(), "test keeper AES-256-GCM");
}

TEST_F(KeyringSealTest, DamagedTextsOrALostKeyOpenToNothing) {
    std::string sealed = KeyringSeal::Seal("alias", "token");
    std::string flipped = sealed;
    // The replacement always differs from the original: 'A' becomes 'B', anything else becomes
    // 'A'. Both are Base64 letters, so the text is damaged in content and not in alphabet.
    flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
    EXPECT_EQ(KeyringSeal::Open("alias", flipped), std::nullopt);
    EXPECT_EQ(KeyringSeal::Open("alias", "not base64!"), std::nullopt);
    EXPECT_EQ(KeyringSeal::Open("alias", ""), std::nullopt);
    // The sealed text is intact here; only its key is gone.
    keys.Keys.clear();
    EXPECT_EQ(KeyringSeal::Open("alias", sealed), std::nullopt);
}

TEST_F(KeyringSealTest, AnUnreachableKeeperFailsTheSeal) {
    keys.Unreachable = true;
    EXPECT_THROW(static_cast<void>(KeyringSeal::Seal("alias", "token")), SealError);
}

TEST(KeyringSealDesktop, WithoutASessionBusThereIsNoKeyringAndTheSealFails) {
    // Copied into strings at once, because the pointer from getenv may not survive the setenv and
    // unsetenv calls below.
    std::string bus = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Unsetting the address is not enough: D-Bus clients can fall back to a socket named bus in
    // the runtime directory, so that has to lead nowhere as well.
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

namespace tarvik {
namespace {

/// A session bus of the test's own that starts nothing by itself (so no keyring the test did not start can take
/// the keyring's name), and a keyring daemon with an unlocked keyring in a temporary folder.
class RealKeyringTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/dbus-daemon") ||
            !std::filesystem::exists("/usr/bin/gnome-keyring-daemon")) {
            GTEST_SKIP() << "no dbus-daemon or gnome-keyring-daemon here";
        }
        // The process id keeps test runs going on at the same time apart; remove_all clears what
        // an earlier process with the same id may have left.
        root = std::filesystem::temp_directory_path() / ("tarvik-keyring-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "run");
        std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
        Remember("DBUS_SESSION_BUS_ADDRESS");
        Remember("XDG_RUNTIME_DIR");
        Remember("XDG_DATA_HOME");
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        // Shared with the output callback, which may still be called after SetUp has returned and
        // its locals are gone.
        auto address = std::make_shared<std::promise<std::string>>();
        auto once = std::make_shared<std::once_flag>();
        ChildProcess::Options busOptions;
        busOptions.OnOutputLine = [address, once](std::string_view line) {
            // A promise takes one value and throws on a second, so only the first printed line,
            // the address, is kept.
            std::call_once(*once, [&] { address->set_value(std::string(line)); });
        };
        std::string error;
        std::filesystem::path config = root / "bus.conf";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the daemon reads it. The configuration names no service directory, so the bus has
        // nothing to start on demand.
        std::ofstream(config) << "<busconfig><type>session</type><listen>unix:path=" << (root / "bus").string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        bus = ChildProcess::Start("/usr/bin/dbus-daemon",
                                  {"--config-file=" + config.string(), "--nofork", "--print-address=1"}, busOptions,
                                  error);
        ASSERT_TRUE(bus) << error;
        std::future<std::string> printed = address->get_future();
        // A fatal failure here skips the test body, but TearDown still runs and restores the
        // environment.
        ASSERT_EQ(printed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        setenv("DBUS_SESSION_BUS_ADDRESS", printed.get().c_str(), 1);
    }

    void StartKeyring() {
        std::string error;
        keyring = ChildProcess::Start("/usr/bin/gnome-keyring-daemon",
                                      {"--foreground", "--unlock", "--components=secrets"}, {}, error);
        ASSERT_TRUE(keyring) << error;
        keyring->Write("test-only-password");
        // The daemon reads the password from its standard input up to the end, so the input must
        // be closed for the unlock to go ahead.
        keyring->CloseInput();
    }
    void TearDown() override {
        // The keyring is a client of the bus, so it goes first; both are released before their
        // folder is removed.
        keyring.reset();
        bus.reset();
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        // After a skipped SetUp the root is still empty and there is no folder to remove.
        if (!root.empty()) {
            std::filesystem::remove_all(root);
        }
    }
    void Remember(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        // An unset variable is kept as nullopt, apart from one set to an empty string, so TearDown
        // can restore either exactly.
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::filesystem::path root;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    std::unique_ptr<ChildProcess> bus;
    std::unique_ptr<ChildProcess> keyring;
};

TEST_F(RealKeyringTest, TheDesktopKeyringHoldsTheKeyAndTheSealOpensOnlyWithIt) {
    // A session bus without a keyring on it: nothing keeps the key, so nothing is sealed.
    EXPECT_THROW(static_cast<void>(KeyringSeal::Seal("tarvik.test.alias", "refresh-token-1")), SealError);
    // An ASSERT inside StartKeyring leaves only that function; this wrapper makes its failure end
    // the test too.
    ASSERT_NO_FATAL_FAILURE(StartKeyring());
    // The daemon takes a moment to serve the bus, longer on a busy machine.
    std::string sealed;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // An empty text means not sealed yet. With pauses of 50 ms, 30 seconds allow at most about 600
    // tries; if none succeeds, the assertion after the loop fails.
    while (sealed.empty() && std::chrono::steady_clock::now() < deadline) {
        try {
            sealed = KeyringSeal::Seal("tarvik.test.alias", "refresh-token-1");
        } catch (const SealError&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(sealed.find("refresh-token-1"), std::string::npos);
    EXPECT_EQ(KeyringSeal::Open("tarvik.test.alias", sealed), "refresh-token-1");
    EXPECT_EQ(KeyringSeal::Open("tarvik.test.other", sealed), std::nullopt);
    EXPECT_EQ(KeyringSeal::Protection(), "desktop keyring AES-256-GCM");
}

}  // namespace
}  // namespace tarvik
