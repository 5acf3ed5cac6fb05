#pragma once

#include <glm/vec3.hpp>

#include "client/services/feel/callout_kind.h"
#include "core/hex/cell_key.h"
#include "host/app/event.h"

namespace tarvik {

/// The hub through which the battle feel announces what it made of an action, and through which the award
/// ceremony and the shop announce their moments. The audio cues, the chronicle and the scenario runner listen;
/// the hub knows none of them. Subscribers are called in order of subscription; raising with none does nothing.
/// Arguments pass through unchecked. Main thread.
namespace FeelSignals {

/// grade 1..4 and the world position of the graded impact; after shake, hit-stop, punch, vignette and flash.
[[nodiscard]] Event<int, glm::vec3>& ImpactGraded();
/// kind, seat, step: each callout pushed to the feed, and each disaster-combo banner.
[[nodiscard]] Event<CalloutKind, int, int>& Callout();
/// seat, cell: the first time in an action that a telegraphed impact threatens the seat.
[[nodiscard]] Event<int, CellKey>& ThreatStarted();
/// seat, cell: the first time in an action that an explosion there is a near miss of the seat.
[[nodiscard]] Event<int, CellKey>& NearMiss();
/// on: the kill cam turned on or off (also off when a director is destroyed with it on).
[[nodiscard]] Event<bool>& KillCam();
/// seat, layers (0 when falling out of the world), chute (braked by an air brake): a tank starts to fall.
[[nodiscard]] Event<int, int, bool>& TankFall();
/// seat, layers, chute: a falling or gliding tank's landing timer ran out.
[[nodiscard]] Event<int, int, bool>& TankLanded();
/// index, mvp: an award card is shown.
[[nodiscard]] Event<int, bool>& AwardCardShown();
/// seat, price: a purchase was accepted.
[[nodiscard]] Event<int, int>& ShopBought();
/// seat, price: a purchase was refused.
[[nodiscard]] Event<int, int>& ShopDenied();
/// seat: the shop header starts showing a seat other than the one it showed last.
[[nodiscard]] Event<int>& ShopOpened();
/// seat: an offline AI seat's persona spoke its victory line.
[[nodiscard]] Event<int>& PersonaQuote();

void RaiseImpactGraded(int grade, glm::vec3 position);
void RaiseCallout(CalloutKind kind, int seat, int step);
void RaiseThreatStarted(int seat, CellKey cell);
void RaiseNearMiss(int seat, CellKey cell);
void RaiseKillCam(bool on);
void RaiseTankFall(int seat, int layers, bool chute);
void RaiseTankLanded(int seat, int layers, bool chute);
void RaiseAwardCardShown(int index, bool mvp);
void RaiseShopBought(int seat, int price);
void RaiseShopDenied(int seat, int price);
void RaiseShopOpened(int seat);
void RaisePersonaQuote(int seat);

/// The time scale the feel director applies to playback now: 1 outside an action, lower in the kill cam,
/// higher in fast-forward. Written only by the feel director.
[[nodiscard]] float ReplayScale();
void SetReplayScale(float scale);

}  // namespace FeelSignals
}  // namespace tarvik
