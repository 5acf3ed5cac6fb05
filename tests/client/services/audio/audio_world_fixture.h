/*
 * Runs the audio services over a started battle, for tests that need a real world. SetUp starts
 * the battle, builds the directors on the shared bank, joins them in a router and attaches that to
 * the world; TearDown undoes this in reverse. Tests send events through the router or call a
 * director, then look at the requests pending in Sfx.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "client/app/battle/battle_fixture.h"
#include "client/services/audio/ambience_director.h"
#include "client/services/audio/loop_voice.h"
#include "client/services/audio/music_director.h"
#include "client/services/audio/sfx_router.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"

namespace tarvik::test {

// Builds an effect by hand; the defaults stand for an event with no seat, cell, amount or detail.
inline EffectEvent Event(std::string kind, int seat = -1, std::optional<CellKey> cell = std::nullopt, int amount = 0,
                         std::optional<std::string> detail = std::nullopt) {
    EffectEvent e;
    e.Kind = std::move(kind);
    e.Seat = seat;
    e.Cell = cell;
    e.Amount = amount;
    e.Detail = std::move(detail);
    return e;
}

/// The audio services over a real battle world on the flat island.
class AudioWorldTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        UseTestFolders();
        AudioPrefs::Reset();
        SfxDirector::ResetPlayed();
        // The battle comes first because Attach needs its World.
        Start(Config(SeatKind::Human, SeatKind::Human));
        Parent = &Scene::Create("AudioRoot");
        Sfx = std::make_unique<SfxDirector>(BuiltBank());
        Music = std::make_unique<MusicDirector>(BuiltBank(), *Parent);
        Amb = std::make_unique<AmbienceDirector>(*Sfx, BuiltBank(), Parent);
        Grain = std::make_unique<LoopVoice>(Parent, "GrainRoll", SfxId::GrainLoop, BuiltBank(), 0.0f);
        // The router works on the four objects above, so it is made last and TearDown drops it
        // first.
        Router = std::make_unique<SfxRouter>(*Sfx, *Music, *Amb, *Grain);
        Router->Attach(World);
    }
    void TearDown() override {
        Router.reset();
        Grain.reset();
        Amb.reset();
        Music.reset();
        Sfx.reset();
        Stop();
        LeaveTestFolders();
        AudioPrefs::Reset();
        BattleTest::TearDown();
    }

    // Reading does not use up the request, so a test may ask for the same sound several times. The
    // result is empty when the sound is not pending.
    [[nodiscard]] std::optional<SfxRequests::Slot> Pending(SfxId id) const {
        const SfxRequests& requests = Sfx->Requests();
        for (int k = 0; k < requests.Pending(); ++k) {
            if (requests.IdAt(k) == id) {
                return requests.Take(k);
            }
        }
        return std::nullopt;
    }

    // The counts are static and outlive a director, which is why SetUp resets them.
    static int Played(SfxId id) { return SfxDirector::Played[static_cast<std::size_t>(id)]; }

    void Present(const EffectEvent& e) { Router->OnEffect(&e); }

    /// Starts an action made of the given events, as playback does before presenting them.
    void BeginAction(std::vector<EffectEvent> events, int seat = 0) {
        // A fresh result keeps effects of an earlier action out of this one. It is a member, so
        // the address given to the router stays valid after this call, while the command lives
        // only until the return.
        Result = ResolveResult{};
        Result.Event = std::make_shared<ActionResolved>();
        Result.Event->Seat = seat;
        for (EffectEvent& e : events) {
            Result.Event->OrderedEffects.push_back(std::move(e));
        }
        const PassCommand command(seat);
        Router->OnReplayStarting(&Result, &command);
    }

    // Not owned here: the scene creates the object, and the fixture keeps only its address.
    SceneObject* Parent = nullptr;
    ResolveResult Result;
    std::unique_ptr<SfxDirector> Sfx;
    std::unique_ptr<MusicDirector> Music;
    std::unique_ptr<AmbienceDirector> Amb;
    std::unique_ptr<LoopVoice> Grain;
    std::unique_ptr<SfxRouter> Router;
};

}  // namespace tarvik::test
