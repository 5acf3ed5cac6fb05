#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "client/services/audio/audio_prefs.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_id.h"
#include "client/services/audio/sfx_requests.h"
#include "host/audio/audio.h"
#include "host/system/folders.h"
#include "host/system/preferences.h"
#include "support/host_fixture.h"

namespace tarvik::test {

/// Every sound built once for the whole program: rendering the catalogue takes about a second.
inline SfxBank& BuiltBank() {
    static const std::unique_ptr<SfxBank> bank = [] {
        auto made = std::make_unique<SfxBank>();
        made->Start();
        made->WaitForWorker();
        while (!made->Ready()) {
            made->Pump();
        }
        return made;
    }();
    return *bank;
}

/// A data folder of the test's own, so that flushed preferences never reach the player's.
inline void UseTestFolders() {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tarvik-audio-test-" + std::to_string(::getpid()));
    Folders::Override(root / "data", root / "cache");
    Preferences::Reload();
    Preferences::DeleteAll();
}

inline void LeaveTestFolders() {
    Preferences::DeleteAll();
    Folders::Override(std::nullopt, std::nullopt);
    Preferences::Reload();
}

/// Fresh preferences, channel volumes, play counts and mixer for each test.
class AudioTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        UseTestFolders();
        AudioPrefs::Reset();
        SfxDirector::ResetPlayed();
        Audio::Reset();
    }
    void TearDown() override {
        LeaveTestFolders();
        AudioPrefs::Reset();
        Audio::Reset();
        HostTest::TearDown();
    }

    /// The merged request of a sound pending in `sfx`, or none.
    static std::optional<SfxRequests::Slot> Pending(const SfxDirector& sfx, SfxId id) {
        const SfxRequests& requests = sfx.Requests();
        for (int k = 0; k < requests.Pending(); ++k) {
            if (requests.IdAt(k) == id) {
                return requests.Take(k);
            }
        }
        return std::nullopt;
    }

    static int Played(SfxId id) { return SfxDirector::Played[static_cast<std::size_t>(id)]; }
};

}  // namespace tarvik::test
