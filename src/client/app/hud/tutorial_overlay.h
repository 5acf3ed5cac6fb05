#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "client/match/session/tutorial_progress.h"
#include "core/hex/cell_key.h"
#include "host/app/event.h"
#include "host/gui/gui_style.h"
#include "host/gui/rect.h"

namespace tarvik {

class BattleController;
class Camera;
class GameCommand;
class ResolveResult;

/// Guides a new player through the tutorial battle: a panel at the top shows the step (its number of 7 and one
/// instruction) and moves on by itself when the player does what it asks. The tutorial's human is seat 0.
/// Virtual units. Main thread only.
class TutorialOverlay {
public:
    static constexpr int StepCount = 7;
    /// The instruction key of each step, by value.
    static constexpr std::array<std::string_view, 8> Steps{"tutorial.entermove", "tutorial.move",    "tutorial.aim",
                                                           "tutorial.angle",     "tutorial.power",   "tutorial.weapon",
                                                           "tutorial.fire",      "tutorial.complete"};
    /// The instruction key of each step on a touch screen, which speaks of taps and drags rather than keys; empty
    /// where the step's own text names no key.
    static constexpr std::array<std::string_view, 8> TouchSteps{"tutorial.entermove_touch", "",
                                                                "tutorial.aim_touch",       "tutorial.angle_touch",
                                                                "tutorial.power_touch",     "tutorial.weapon_touch",
                                                                "tutorial.fire_touch",      ""};
    /// The instruction key of a step, for a touch screen or not.
    [[nodiscard]] static std::string_view Instruction(TutorialStep step, bool touch);

    explicit TutorialOverlay(BattleController& controller);
    ~TutorialOverlay();
    TutorialOverlay(const TutorialOverlay&) = delete;
    TutorialOverlay& operator=(const TutorialOverlay&) = delete;

    /// Raised once, when the last step is done.
    Event<> Completed;
    /// A closed overlay tracks nothing; the application stops drawing it.
    bool Closed = false;

    [[nodiscard]] TutorialStep Step() const { return _progress.Step(); }
    void Update();
    void Draw();
    /// Stops listening to the session.
    void Dispose();

    /// The instruction the card shows.
    [[nodiscard]] const std::string& InstructionText() const { return _instruction; }
    /// Moves on one step, as if the player had done what it asks (tests).
    void SkipStepForTests() { _progress.Next(Read()); }

    /// What the player has done now.
    [[nodiscard]] TutorialObservation Read() const;
    [[nodiscard]] bool Fired() const { return _fired; }

    /// The card drawn in this frame or the one before, virtual units; none when no tutorial card was drawn. The
    /// callout banner keeps clear of it.
    [[nodiscard]] static std::optional<Rect> RecentCard();
    /// Forgets the card (tests).
    static void ResetForTests();

private:
    void OnAccepted(const ResolveResult& result, const GameCommand& command);
    void NotifyCompletion();
    /// The card's top: at `baseTop` (under the top bar, or under the seat list beside the view), or lower down where
    /// that place would cover the player's tank, its tag or the cells it can move to: the place nearest to the top
    /// that keeps off the player's and covers the fewest other tanks and tags (the step may ask the player to aim at
    /// one). Kept while it keeps off the player's, and while the camera moves or the player cannot act.
    float CardTop(float x, float w, float baseTop);
    /// The card's height for the instruction wrapped at a width, virtual units: its own, or taller where a narrow
    /// screen wraps the instruction into more lines than that holds.
    void FitHeight(float textWidth);
    /// What the card keeps off this frame, virtual units: the player's tank, tag, turn marker and move cells with a
    /// margin, and the other tanks and their tags; each tag at its own place over its tank.
    void Gather();
    /// Whether the camera, looking at `focus`, has been still for a moment; measured once a frame.
    bool CameraResting(const Camera& camera, glm::vec3 focus);

    BattleController& _c;
    bool _fired = false;
    TutorialProgress _progress;
    bool _notified = false;
    Subscription _accepted;
    // The panel's texts for one step and language.
    int _textsLoc = -1;
    TutorialStep _textsStep = TutorialStep::Complete;
    bool _textsTouch = false;
    std::string _heading;
    std::string _instruction;
    std::string _button;
    std::string _buttonText;
    float _buttonWidth = -1.0f;
    std::shared_ptr<const GuiStyle> _buttonBase;
    std::shared_ptr<const GuiStyle> _buttonStyle;
    float _top = -1.0f;
    float _x = -1.0f;
    float _height = 76.0f;
    std::string _heightFor;
    float _heightWidth = -1.0f;
    std::shared_ptr<const GuiStyle> _heightStyle;
    float _heightScale = -1.0f;
    std::vector<Rect> _player;
    std::vector<Rect> _others;
    // The cells the player's tank can move to, for the version of the shown state they were found in.
    std::vector<CellKey> _reach;
    std::int64_t _reachVersion = -1;
    glm::vec3 _cameraPosition{0.0f};
    glm::quat _cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _stillSince = 0.0f;
    std::int64_t _restFrame = -1;
    bool _resting = false;
};

}  // namespace tarvik
