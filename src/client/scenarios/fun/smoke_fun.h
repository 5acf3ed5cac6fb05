#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "client/services/feel/callout_kind.h"
#include "client/services/feel/combo_rules.h"
#include "client/services/feel/feel_settings.h"
#include "host/async/routine.h"

namespace tarvik {

class BattleState;
class FeelDirector;
class GameCommand;
class MoveCommand;
class SmokeRunner;
struct ActionResolved;
struct Ruleset;
struct TankState;

/// One aimed "standard" shot found by a sweep: its aim and how far its blast fell off the line between two targets.
struct FunAim {
    int Yaw = 0;
    int Pitch = 0;
    int Power = 0;
    /// Hexes from the blast to the first target plus to the second, minus the targets' own distance.
    int Miss = 0;
};

/// A bubble as the watcher samples it.
struct FunBubble {
    int Seat = -1;
    std::string Text;
    int Priority = 0;
    float Born = 0.0f;
    bool Live = false;
};

/// What the watcher counted of the speech bubbles.
struct FunQuipBook {
    std::array<float, 2> Born{};
    std::array<float, 8> Last{};
    int Quips = 0;
    int Priority = 0;
    int Violations = 0;
    std::optional<std::string> Violation;
    int MaxBubbles = 0;

    FunQuipBook() { Last.fill(-100.0f); }
    /// Books the two slots of one frame; true when the third bubble was just counted.
    bool Sample(const std::array<FunBubble, 2>& slots);
};

/// The fun scenario: a three-round match of eight seats in chaotic weather in which the runner plays every seat
/// itself to force a double kill, a fall kill and a nature kill, watches the callouts, bubbles, award cards, kill
/// cams, falls and camera shake that the feel layer shows, walks the award ceremony and the shop, and checks what the
/// audio engine played. Lives with the runner; main thread only.
class SmokeFun {
public:
    static constexpr std::uint32_t RngSeed = 20261204;
    static constexpr int FunRandomShots = 10;
    static constexpr double MaxPumpMs = 6.0;
    static constexpr double BootSeconds = 25.0;
    /// A little below the 2.5 s per seat that the check names.
    static constexpr float QuipQuietSeconds = 2.48f;

    explicit SmokeFun(SmokeRunner& runner);
    ~SmokeFun();
    SmokeFun(const SmokeFun&) = delete;
    SmokeFun& operator=(const SmokeFun&) = delete;

    Routine Fun();

    // --- Audio boot and sound checks ---

    Routine FunAudioBoot();
    void FunSoundChecks();

    // --- Callout candidates ---

    /// A clone in which every living tank but the actor's has 1 hit point.
    [[nodiscard]] static std::shared_ptr<BattleState> FunLowered(const BattleState& state, int actor);
    /// A clone in which the living tanks of seats a and b have 1 hit point.
    [[nodiscard]] static std::shared_ptr<BattleState> FunLoweredPair(const BattleState& state, int a, int b);
    /// Weapons of the catalogue with a blast reach of at least 2, widest first, at most 6.
    [[nodiscard]] static std::vector<std::string> FunDoubleWeapons(const Ruleset& rules);
    /// Weapons that drill, sink, slice, push or pull ground or tanks, in catalogue order, at most 8.
    [[nodiscard]] static std::vector<std::string> FunFallWeapons(const Ruleset& rules);
    /// One fire command per usable weapon and aim, weapon by weapon.
    static void FunAddWeapons(const Ruleset& rules, int seat, const TankState& me, const std::vector<FunAim>& aims,
                              const std::vector<std::string>& weapons, std::vector<std::shared_ptr<GameCommand>>& list);
    std::vector<std::shared_ptr<GameCommand>> FunCandidates(int seat);
    Routine FunAimedCandidates(int seat, std::shared_ptr<std::vector<std::shared_ptr<GameCommand>>> list);
    Routine FunSweep(int meSeat, int aSeat, int bSeat, std::shared_ptr<std::vector<FunAim>> aims);

    // --- Callout hunt ---

    Routine HuntCallouts(int maxActions, float maxSeconds);
    /// A move that brings the seat's tank closer to its nearest enemy while no two tanks stand close yet.
    [[nodiscard]] static std::unique_ptr<MoveCommand> FunGather(const BattleState& s, const Ruleset& rules, int seat,
                                                                bool doubleKillDone);
    /// The first wanted, not yet scripted callout the action raises; None when there is none.
    [[nodiscard]] CalloutKind FunWantedIn(const ActionResolved* event, const BattleState* before);
    /// The wanted kind a callout hit stands for, or None. Several kills by one shot carry a multi-kill trick tag, and
    /// the combo rules then announce them as a trick shot that counts the kills on the last one: that is the double
    /// kill here.
    [[nodiscard]] static CalloutKind FunWantedKind(const CalloutHit& hit);
    [[nodiscard]] static std::string FunDescribe(const GameCommand& command);

    // --- Feel watcher and checks ---

    Routine FunWatch();
    void FunQuips(const FeelDirector& director);
    void FunOnGraded(int grade, glm::vec3 position);
    /// One reading of the rig's shake clock and the punch's clock, kept for the check "shake fields readable".
    void FunReadClocks();
    void FunOnCallout(CalloutKind kind, int seat, int step);
    void FunOnCard(int index, bool mvp);
    void FunOnKillCam(bool on);
    void FunOnFall(int seat, int layers, bool chute);
    /// The action now playing earns a multi-kill trick shot.
    [[nodiscard]] bool PlayingMultiKill();
    void FunCalloutChecks();
    void FunWatchChecks();

    // --- The scenario's steps ---

    void FunRestorePrefs();
    Routine FunEndRound(int round);
    Routine FunShop(int round);
    [[nodiscard]] int FunFirstAlive() const;

    /// The enumeration name of a callout kind ("DoubleKill").
    [[nodiscard]] static std::string KindName(CalloutKind kind);
    /// Kinds joined with ", ".
    [[nodiscard]] static std::string KindList(const std::vector<CalloutKind>& kinds);

private:
    [[nodiscard]] bool Scripted(CalloutKind kind) const;

    SmokeRunner& _r;
    std::mt19937 _funRng{RngSeed};
    std::vector<CalloutKind> _funScripted;
    std::map<const GameCommand*, int> _funPairOf;
    std::vector<CalloutHit> _funHits;
    int _funSims = 0;
    double _funSimMs = 0.0;
    int _funGathers = 0;

    bool _funWatching = false;
    std::vector<CalloutKind> _funShown;
    std::vector<CalloutKind> _funShot;
    /// Start time of the callout entry the watcher looked at last.
    float _funEntryStart = -1.0f;
    FunQuipBook _quip;
    int _funMaxVoices = 0;
    int _funSignals = 0;
    int _funCards = 0;
    int _funKillCams = 0;
    int _funFalls = 0;
    int _offGrades = 0;
    int _offMoves = 0;
    int _onGrades = 0;
    int _onShakes = 0;
    struct ShakeClocks {
        /// Graded impacts at which the rig and its punch were both there to read.
        int GradesRead = 0;
        /// A started shake, and a started punch, were seen with their clocks past 0.
        bool RigRan = false;
        bool PunchRan = false;
        /// The first reading that was not a time: negative or not finite.
        std::optional<std::string> Fault;
    } _clocks;

    bool _savedShake = true;
    int _savedIntensity = 1;
    QuipMode _savedQuips = QuipMode::AiOnly;
};

}  // namespace tarvik
