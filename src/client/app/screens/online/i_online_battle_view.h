#pragma once

#include <string>

namespace tarvik {

class BattleController;
class BattleSession;
class MatchModel;
class OnlineMatchClient;
struct FinalView;
struct RoundView;

/// The online battle driver as the screens over an online match read it (the overlay, the online shop and the
/// online result screen): the match client, what has been presented of the server's steps, and the seats' names.
/// The driver implements it; tests give a fake. Main thread only.
class IOnlineBattleView {
public:
    virtual ~IOnlineBattleView() = default;

    /// The match client; lives as long as the driver.
    [[nodiscard]] virtual OnlineMatchClient& Client() const = 0;
    /// The client's match model; none before the first state arrived.
    [[nodiscard]] virtual const MatchModel* Model() const = 0;
    /// This device's seat.
    [[nodiscard]] virtual int MySeat() const = 0;
    /// The battle session; none until the battle exists.
    [[nodiscard]] virtual BattleSession* Session() const = 0;
    /// The battle controller; none until the battle view exists.
    [[nodiscard]] virtual BattleController* Controller() const = 0;
    /// A model exists and marks my seat as forfeited: the player only watches.
    [[nodiscard]] virtual bool Spectating() const = 0;
    /// Every step the client holds has been presented.
    [[nodiscard]] virtual bool CaughtUp() const = 0;
    /// The round summary to show; none between rounds.
    [[nodiscard]] virtual const RoundView* PresentedRound() const = 0;
    /// The final result, once presented.
    [[nodiscard]] virtual const FinalView* PresentedFinal() const = 0;
    /// Seconds until the model's deadline on the server's clock; not a number without a model or deadline, or while
    /// not caught up.
    [[nodiscard]] virtual double DeadlineSeconds() const = 0;
    /// Short name of a seat: "me" for my own, else the nickname cut to 7 characters and "…" when longer than 8.
    /// Outside text: pass it through LiteralText before putting it into markup.
    [[nodiscard]] virtual std::string SeatName(int seat) const = 0;
    /// The whole nickname; for my own seat marked as mine. Outside text, as SeatName.
    [[nodiscard]] virtual std::string FullSeatName(int seat) const = 0;

protected:
    IOnlineBattleView() = default;
    IOnlineBattleView(const IOnlineBattleView&) = default;
    IOnlineBattleView& operator=(const IOnlineBattleView&) = default;
};

}  // namespace tarvik
