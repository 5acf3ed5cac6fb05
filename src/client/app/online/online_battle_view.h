#pragma once

#include <string>

#include "client/app/screens/online/i_online_battle_view.h"

namespace tarvik {

class OnlineBattle;

/// The online battle driver as the overlay, the online shop and the online result screen read it.
class OnlineBattleView final : public IOnlineBattleView {
public:
    /// The driver outlives the view: both belong to the application object's online match.
    explicit OnlineBattleView(OnlineBattle& driver) : _driver(driver) {}

    [[nodiscard]] OnlineMatchClient& Client() const override;
    [[nodiscard]] const MatchModel* Model() const override;
    [[nodiscard]] int MySeat() const override;
    [[nodiscard]] BattleSession* Session() const override;
    [[nodiscard]] BattleController* Controller() const override;
    [[nodiscard]] bool Spectating() const override;
    [[nodiscard]] bool CaughtUp() const override;
    [[nodiscard]] const RoundView* PresentedRound() const override;
    [[nodiscard]] const FinalView* PresentedFinal() const override;
    [[nodiscard]] double DeadlineSeconds() const override;
    [[nodiscard]] std::string SeatName(int seat) const override;
    [[nodiscard]] std::string FullSeatName(int seat) const override;

private:
    OnlineBattle& _driver;
};

}  // namespace tarvik
