/*
 * Answers each query by reading the driver at that moment, so no state is copied and two calls may
 * differ as the match moves on. The pointers handed out are borrowed: the driver's smart pointers
 * keep ownership.
 */
#include "client/app/online/online_battle_view.h"

#include "client/app/online/online_battle.h"
#include "client/match/session/battle_session.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/online_match_client.h"

namespace tarvik {

OnlineMatchClient& OnlineBattleView::Client() const {
    // The pointer is followed without a test, so the driver must have its client set before this
    // is called.
    return *_driver.Client;
}

const MatchModel* OnlineBattleView::Model() const {
    return _driver.Model().get();
}

int OnlineBattleView::MySeat() const {
    return _driver.MySeat();
}

BattleSession* OnlineBattleView::Session() const {
    return _driver.Session.get();
}

BattleController* OnlineBattleView::Controller() const {
    return _driver.Controller;
}

bool OnlineBattleView::Spectating() const {
    return _driver.Spectating();
}

bool OnlineBattleView::CaughtUp() const {
    return _driver.CaughtUp();
}

const RoundView* OnlineBattleView::PresentedRound() const {
    // Null while the driver holds no presented round; the final below follows the same rule.
    return _driver.PresentedRound.get();
}

const FinalView* OnlineBattleView::PresentedFinal() const {
    return _driver.PresentedFinal.get();
}

double OnlineBattleView::DeadlineSeconds() const {
    return _driver.DeadlineSeconds();
}

std::string OnlineBattleView::SeatName(int seat) const {
    return _driver.SeatName(seat);
}

std::string OnlineBattleView::FullSeatName(int seat) const {
    return _driver.FullSeatName(seat);
}

}  // namespace tarvik
