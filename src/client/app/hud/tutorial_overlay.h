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
    /// The card's top: under the top bar, or over the aim panel where the top place would cover a tank or its tag
    /// that the lower one does not (the step may ask the player to aim at it). Kept while it covers nothing, and
    /// while the camera moves or the player cannot act.
    float CardTop(float x, float w);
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
    std::string _heading;
    std::string _instruction;
    std::string _button;
    std::string _buttonText;
    float _buttonWidth = -1.0f;
    std::shared_ptr<const GuiStyle> _buttonBase;
    std::shared_ptr<const GuiStyle> _buttonStyle;
    float _top = -1.0f;
    std::vector<Rect> _bodies;
    glm::vec3 _cameraPosition{0.0f};
    glm::quat _cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _stillSince = 0.0f;
    std::int64_t _restFrame = -1;
    bool _resting = false;
};

}  // namespace tarvik
