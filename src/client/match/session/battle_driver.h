#pragma once

#include <string>

namespace tarvik {

class GameCommand;
class ResolveResult;

/// Drives a battle whose commands are resolved elsewhere (an online match). The session hands it the commands of
/// this device and the driver feeds the results back through BattleSession::ApplyRemote and ResetRemote.
class IBattleDriver {
public:
    virtual ~IBattleDriver() = default;

    /// Takes a command of a seat this device commands; the answer may be a rejection.
    virtual ResolveResult Submit(const GameCommand& command) = 0;
    /// Once per frame; may present queued results through the session. viewBusy: the battle world is still playing
    /// back an action.
    virtual void Tick(float deltaSeconds, bool viewBusy) = 0;
    /// This device may command the seat now.
    [[nodiscard]] virtual bool CanCommand(int seat) const = 0;
    /// Short display name of a seat, for the seat list and tags.
    [[nodiscard]] virtual std::string SeatName(int seat) const = 0;
    /// Name of a seat in narrative texts (the match chronicle).
    [[nodiscard]] virtual std::string StoryName(int seat) const = 0;

protected:
    IBattleDriver() = default;
    IBattleDriver(const IBattleDriver&) = default;
    IBattleDriver& operator=(const IBattleDriver&) = default;
};

}  // namespace tarvik
