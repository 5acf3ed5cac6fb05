/*
 * Connects the feel code to its listeners through one process-wide event per kind of moment.
 * Subscribers attach to the event an accessor returns, and senders call the matching Raise
 * function, which does nothing while nobody is subscribed. The replay scale at the end is a plain
 * shared value that raises no event.
 */
#include "client/services/feel/feel_signals.h"

namespace tarvik::FeelSignals {

namespace {

float replayScale = 1.0f;

// Args is deduced from the event and from the values, and both must agree exactly; the fixed
// parameter types of the Raise functions see to that.
template <class... Args>
void RaiseIfHeard(Event<Args...>& event, Args... args) {
    if (event.HasSubscribers()) {
        event.Raise(args...);
    }
}

}  // namespace

// A function-local static is built on first call, so subscribing during another file's static
// initialisation still finds a finished event.
Event<int, glm::vec3>& ImpactGraded() {
    static Event<int, glm::vec3> event;
    return event;
}
Event<CalloutKind, int, int>& Callout() {
    static Event<CalloutKind, int, int> event;
    return event;
}
Event<int, CellKey>& ThreatStarted() {
    static Event<int, CellKey> event;
    return event;
}
Event<int, CellKey>& NearMiss() {
    static Event<int, CellKey> event;
    return event;
}
Event<bool>& KillCam() {
    static Event<bool> event;
    return event;
}
Event<int, int, bool>& TankFall() {
    static Event<int, int, bool> event;
    return event;
}
Event<int, int, bool>& TankLanded() {
    static Event<int, int, bool> event;
    return event;
}
Event<int, bool>& AwardCardShown() {
    static Event<int, bool> event;
    return event;
}
Event<int, int>& ShopBought() {
    static Event<int, int> event;
    return event;
}
Event<int, int>& ShopDenied() {
    static Event<int, int> event;
    return event;
}
Event<int>& ShopOpened() {
    static Event<int> event;
    return event;
}
Event<int>& PersonaQuote() {
    static Event<int> event;
    return event;
}

void RaiseImpactGraded(int grade, glm::vec3 position) {
    RaiseIfHeard(ImpactGraded(), grade, position);
}
void RaiseCallout(CalloutKind kind, int seat, int step) {
    RaiseIfHeard(Callout(), kind, seat, step);
}
void RaiseThreatStarted(int seat, CellKey cell) {
    RaiseIfHeard(ThreatStarted(), seat, cell);
}
void RaiseNearMiss(int seat, CellKey cell) {
    RaiseIfHeard(NearMiss(), seat, cell);
}
void RaiseKillCam(bool on) {
    RaiseIfHeard(KillCam(), on);
}
// A fall with 0 layers may have no landing: OnFell sends that when there is no landing cell, so a
// listener shouldn't count on a TankLanded to follow.
void RaiseTankFall(int seat, int layers, bool chute) {
    RaiseIfHeard(TankFall(), seat, layers, chute);
}
void RaiseTankLanded(int seat, int layers, bool chute) {
    RaiseIfHeard(TankLanded(), seat, layers, chute);
}
void RaiseAwardCardShown(int index, bool mvp) {
    RaiseIfHeard(AwardCardShown(), index, mvp);
}
void RaiseShopBought(int seat, int price) {
    RaiseIfHeard(ShopBought(), seat, price);
}
void RaiseShopDenied(int seat, int price) {
    RaiseIfHeard(ShopDenied(), seat, price);
}
void RaiseShopOpened(int seat) {
    RaiseIfHeard(ShopOpened(), seat);
}
void RaisePersonaQuote(int seat) {
    RaiseIfHeard(PersonaQuote(), seat);
}

float ReplayScale() {
    return replayScale;
}
// Stored without a clamp, so readers must cope with zero.
void SetReplayScale(float scale) {
    replayScale = scale;
}

}  // namespace tarvik::FeelSignals
