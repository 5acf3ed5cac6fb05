#pragma once

#include <memory>

#include "client/services/audio/corner_screen.h"
#include "host/app/event.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class AmbienceDirector;
class BattleCues;
class BattleController;
class FeelLink;
class FlightWhistle;
class GameApp;
class LoopVoice;
class MatchSet;
class MusicDirector;
class SfxBank;
class SfxDirector;
class SfxRouter;
class SoundPanel;
enum class MusicMode;

/// The root of the audio engine, on the main camera's object beside the listener. It builds every audio service
/// once, drives them each frame from the application's state, and draws the sound corner and the sound panel. A
/// second root removes itself at once. Main thread only.
class TarvikAudio final : public Behaviour {
public:
    /// After the application, the battle and the feel have updated, so the frame's sounds start in its own flush.
    static constexpr int ExecutionOrder = 1000;
    /// GUI depth: in front of the screens.
    static constexpr int GuiDepth = -10;
    /// Diagnostic GUI mask bit of the sound corner and panel.
    static constexpr int GuiMask = 512;

    TarvikAudio();
    ~TarvikAudio() override;

    /// The live root, or none.
    [[nodiscard]] static TarvikAudio* Instance();
    /// The sound panel of the live root is open: it then takes F8, F9 and F10.
    [[nodiscard]] static bool SoundPanelOpen();

    [[nodiscard]] SfxBank& Bank() const { return *_bank; }
    [[nodiscard]] SfxDirector& Sfx() const { return *_sfx; }
    [[nodiscard]] MusicDirector& Music() const { return *_music; }
    [[nodiscard]] AmbienceDirector& Ambience() const { return *_ambience; }
    [[nodiscard]] SfxRouter& Router() const { return *_router; }
    [[nodiscard]] SoundPanel& Panel() const { return *_panel; }
    [[nodiscard]] FlightWhistle& Whistle() const { return *_whistle; }
    /// The services were built (false for a second root).
    [[nodiscard]] bool Built() const { return _bank != nullptr; }

    /// The music mode of the application's state.
    [[nodiscard]] static MusicMode ModeOf(const GameApp* app, const BattleController* battle);
    /// The music theme a battle asks for: 1 for even rounds from 2, else 0.
    [[nodiscard]] static int ThemeForRound(int roundNo);
    /// The round a battle is in: the local set's round, since the battle state keeps its own round at 1 offline.
    [[nodiscard]] static int RoundOf(const MatchSet* match, const BattleController& battle);
    /// The screen the corner button serves now.
    [[nodiscard]] CornerScreen CornerScreenNow() const;
    /// Pitch scale of one-shot sounds for a replay at that scale (1 when not playing).
    [[nodiscard]] static float PitchScaleFor(bool playing, float replayScale);

    /// One frame's work, open to tests (the host calls it from Update and LateUpdate).
    void Tick(float dt);
    void LateTick();
    void DrawGui();

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build();
    void FindApp();
    void SwitchBattle(const std::shared_ptr<BattleController>& battle);
    void PlayKeySounds();
    void UpdateListener(const BattleController* battle);

    std::unique_ptr<SfxBank> _bank;
    std::unique_ptr<SfxDirector> _sfx;
    std::unique_ptr<MusicDirector> _music;
    std::unique_ptr<AmbienceDirector> _ambience;
    std::unique_ptr<LoopVoice> _grain;
    std::unique_ptr<SfxRouter> _router;
    std::unique_ptr<LoopVoice> _whistleVoice;
    std::unique_ptr<FlightWhistle> _whistle;
    std::unique_ptr<FeelLink> _feel;
    std::unique_ptr<BattleCues> _cues;
    std::unique_ptr<SoundPanel> _panel;
    // Held as a behaviour so that this header needs no application header.
    Ref<Behaviour> _app;
    bool _searched = false;
    std::weak_ptr<BattleController> _battle;
    bool _hadBattle = false;
    Subscription _gui;
};

}  // namespace tarvik
