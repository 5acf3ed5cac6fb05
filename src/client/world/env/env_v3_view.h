#pragma once

#include <glm/vec3.hpp>

#include "core/hex/cell_key.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleState;
class CameraRig;
class EnvView;
class GroundMarksView;
class HexLayout;
class LocalWeatherView;
class ParticleFx;
class StreamView;
class TerrainView;

/// Root of the second-generation weather views, on the child "WeatherV3" of the environment mirror. It owns the
/// stream view ("Streams"), the local weather view ("LocalWeather") and the ground marks ("GroundMarks"), hands
/// them their collaborators and each full resynchronisation, and sets the flames' lean from the wind.
class EnvV3View final : public Behaviour {
public:
    /// Makes the three children on the first call; every call re-initialises them.
    void Init(EnvView* env, TerrainView* terrain, ParticleFx* fx, CameraRig* rig);
    /// Full resynchronisation: flame lean, local weather, then ground marks. Streams follow the overlay revision.
    void SnapTo(const BattleState& s);

    /// Scene offset from the centre of at's column to the centre of its neighbour column in hex direction dir
    /// (0..5), with y 0; zero for any other dir.
    [[nodiscard]] static glm::vec3 DirOffset(const HexLayout& layout, const CellKey& at, int dir);

    /// None before the first Init.
    [[nodiscard]] StreamView* Streams() const;
    [[nodiscard]] LocalWeatherView* Locals() const;
    [[nodiscard]] GroundMarksView* Ground() const;

private:
    // Held as behaviours so that this header needs no child header; the accessors cast.
    Ref<Behaviour> _streams;
    Ref<Behaviour> _locals;
    Ref<Behaviour> _ground;
};

}  // namespace tarvik
