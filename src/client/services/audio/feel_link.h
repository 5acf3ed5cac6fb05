#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"
#include "host/app/event.h"

namespace tarvik {

class MusicDirector;
class SfxDirector;
class SfxRouter;
enum class CalloutKind : int32_t;

/// Turns the feel signals into sounds and music cues: impact grades into sub-bass hits, callouts into stings,
/// threats into lock beeps, near misses into chimes, falls and landings, award cards, shop moments, and the kill cam
/// into the music's kill-cam state. Handlers run synchronously inside the signal raisers. Main thread only.
class FeelLink {
public:
    FeelLink(SfxDirector& sfx, MusicDirector& music, SfxRouter& router);
    ~FeelLink();
    FeelLink(const FeelLink&) = delete;
    FeelLink& operator=(const FeelLink&) = delete;

    /// Adds or removes the eleven handlers to or from the feel signals.
    void Subscribe();
    void Unsubscribe();

    /// The seat's tank in the router's world; else the camera focus; else the origin.
    [[nodiscard]] glm::vec3 TankPos(int seat) const;
    /// The cell's centre in the router's world; the origin without a world.
    [[nodiscard]] glm::vec3 CellPos(CellKey cell) const;

    void OnGraded(int grade, glm::vec3 pos);
    void OnCallout(CalloutKind kind, int seat, int step);
    void OnThreat(int seat, CellKey cell);
    void OnNearMiss(int seat, CellKey cell);
    void OnKillCam(bool on);
    void OnTankFall(int seat, int layers, bool chute);
    void OnTankLanded(int seat, int layers, bool chute);
    void OnAward(int index, bool mvp);
    void OnBought(int seat, int price);
    void OnDenied(int seat, int price);
    void OnShopOpened(int seat);

    /// Unscaled times of the last purchase sound and the last shop-open sting; -10 at first.
    float LastShopBought = -10.0f;
    float LastShopOpened = -10.0f;

private:
    SfxDirector& _sfx;
    MusicDirector& _music;
    SfxRouter& _router;
    Subscription _subs[11];
    bool _subscribed = false;
};

}  // namespace tarvik
