#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "client/audio/audio_prefs.h"
#include "client/audio/sfx_bank.h"
#include "client/audio/sfx_director.h"
#include "client/audio/sfx_id.h"
#include "client/audio/sfx_requests.h"
#include "host/audio/audio.h"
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

/// Fresh preferences, channel volumes, play counts and mixer for each test.
class AudioTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Preferences::DeleteAll();
        AudioPrefs::Reset();
        SfxDirector::ResetPlayed();
        Audio::Reset();
    }
    void TearDown() override {
        Preferences::DeleteAll();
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
