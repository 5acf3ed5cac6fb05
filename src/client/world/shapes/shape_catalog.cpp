#include "client/world/shapes/shape_catalog.h"

#include <cmath>
#include <cstdint>

#include "core/text/utf16.h"

namespace tarvik {
namespace {

using enum ShapeTab;
using enum OrientMode;

constexpr std::string_view ChildPrefix = "child:";
constexpr Color DarkHalo{32.0f / 255.0f, 32.0f / 255.0f, 42.0f / 255.0f, 0.35f};
constexpr Color WhiteHalo{1.0f, 1.0f, 1.0f, 0.3f};
constexpr float WeaponHaloAlpha = 0.42f;
constexpr float HeavyMinPx = 22.0f;
constexpr float DefaultMinPx = 18.0f;

constexpr std::uint32_t FnvOffset = 2166136261u;
constexpr std::uint32_t FnvPrime = 16777619u;

float SrgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::string_view FallbackBase(std::optional<std::string_view> family) {
    if (!family) {
        return "ogive_fins";
    }
    struct Row {
        std::string_view Family;
        std::string_view Shape;
    };
    static constexpr Row Rows[] = {
        {.Family = "wind", .Shape = "pinwheel"},       {.Family = "energy", .Shape = "light_spear"},
        {.Family = "quake", .Shape = "spiked_core"},   {.Family = "water", .Shape = "droplet"},
        {.Family = "terrain", .Shape = "clod"},        {.Family = "fire", .Shape = "flask"},
        {.Family = "warp", .Shape = "ring_capsule"},   {.Family = "fog", .Shape = "vented_can"},
        {.Family = "guided", .Shape = "swallow_dart"},
    };
    for (const Row& row : Rows) {
        if (row.Family == *family) {
            return row.Shape;
        }
    }
    return "ogive_fins";
}

}  // namespace

ShapeCatalog::SpecMap*& ShapeCatalog::ById() {
    static SpecMap* byId = nullptr;
    return byId;
}

ShapeCatalog::SpecMap& ShapeCatalog::Fallbacks() {
    static auto* fallbacks = new SpecMap();
    return *fallbacks;
}

std::vector<std::string>& ShapeCatalog::IdList() {
    static auto* ids = new std::vector<std::string>();
    return *ids;
}

void ShapeCatalog::Ensure() {
    if (ById() != nullptr) {
        return;
    }
    ById() = new SpecMap();
    AddArsenal();
    AddV3();
}

ShapeSpec& ShapeCatalog::Add(std::string id, std::string shape, ShapeTab tab, float size, OrientMode orient, float rate,
                             ShellTrail trail, MuzzleKind muzzle, ShellTrail trail2, MuzzleKind muzzle2) {
    ShapeSpec spec;
    spec.WeaponId = id;
    spec.ShapeId = std::move(shape);
    spec.Tab = tab;
    spec.Size = size;
    spec.Orient = orient;
    spec.Rate = rate;
    spec.Trail = trail;
    spec.Muzzle = muzzle;
    spec.Trail2 = trail2;
    spec.Muzzle2 = muzzle2;
    spec.MinPx = tab == Heavy || tab == Disaster ? HeavyMinPx : DefaultMinPx;
    spec.Halo = tab == Disaster || tab == Mobility ? HaloMode::Weapon : HaloMode::Auto;
    bool listed = !id.starts_with(ChildPrefix);
    if (listed) {
        IdList().push_back(id);
    }
    auto [at, inserted] = ById()->insert_or_assign(std::move(id), std::move(spec));
    return at->second;
}

ShapeSpec& ShapeCatalog::Ribbon(ShapeSpec& s, float width, float time) {
    s.RibbonWidth = width;
    s.RibbonTime = time;
    return s;
}

void ShapeCatalog::AddArsenal() {
    using T = ShellTrail;
    using F = MuzzleKind;
    Ribbon(Add("standard", "ogive_fins", Basic, M, N, 1.5f, T::Smoke, F::F1, T::None, F::None), 0.6f, 0.5f);
    Add("drill", "screw_drill", Basic, M, N, 6.0f, T::Dust, F::F2, T::Sparks, F::None);
    Add("dirt", "clod", Basic, 1.1f, OrientMode::T, 1.2f, T::Clod, F::F2, T::Dust, F::None);
    Add("split", "split_canister", Basic, 1.05f, N, 1.0f, T::Sparks, F::F1, T::None, F::None).ChildShapeId =
        "split_wedge";
    Add("child:split", "split_wedge", Basic, Sm, N, 3.0f, T::Sparks, F::None, T::None, F::None);
    Add("roller", "ribbed_ball", Basic, 1.15f, OrientMode::T, 2.0f, T::Dust, F::F1, T::None, F::None);
    Ribbon(Add("shockwave", "bell_horn", Basic, 0.95f, N, 0.0f, T::Wind, F::F5, T::Ring, F::None), 1.6f, 0.9f);
    Add("nova_small", "spiked_star", Basic, 1.05f, OrientMode::T, 1.0f, T::Sparks, F::F1, T::None, F::None).Flags =
        ShapeFlags::DiagonalAxis;
    Ribbon(Add("slicer", "saw_disc", Tactical, Sm, H, 4.0f, T::Sparks, F::F3, T::None, F::None), 1.4f, 0.4f);
    Ribbon(Add("gale", "pinwheel", Tactical, 0.95f, N, 3.0f, T::Wind, F::F5, T::None, F::None), 1.6f, 0.9f);
    Add("skystep", "hex_mushroom", Tactical, 0.95f, U, 0.5f, T::Dust, F::F2, T::None, F::None);
    Add("skipper", "skip_lens", Tactical, 0.95f, H, 3.0f, T::Wind, F::F5, T::None, F::None);
    ShapeSpec& lance = Add("lance", "light_spear", Tactical, Sm, N, 0.0f, T::None, F::F3, T::None, F::None);
    lance.Flags = ShapeFlags::BeamTip;
    lance.Halo = HaloMode::Weapon;
    Add("swallow", "swallow_dart", Tactical, Sm, N, 0.0f, T::None, F::F11, T::None, F::None).Flags = ShapeFlags::Bank;
    Add("mole", "mole_paddles", Tactical, 0.95f, N, 0.0f, T::Dust, F::F2, T::Clod, F::None).Flags =
        ShapeFlags::DigWobble;
    Add("rampart", "brick_wall", Tactical, 1.05f, H, 0.0f, T::Dust, F::F2, T::Clod, F::None);
    Add("deep_charge", "armored_drill", Heavy, 1.35f, N, 3.0f, T::Smoke, F::F4, T::Sparks, F::None);
    Add("sinkhole", "void_pipe", Heavy, 1.1f, N, 1.0f, T::Dust, F::F4, T::None, F::None);
    Ribbon(Add("nova_core", "slit_egg", Heavy, XL, N, 0.5f, T::Sparks, F::F4, T::None, F::None), 1.5f, 0.8f);
    Add("landslide", "strata_stack", Heavy, 1.15f, OrientMode::T, 0.5f, T::Dust, F::F4, T::Clod, F::None);
    Add("meteor_swarm", "rack_pod", Heavy, M, N, 1.0f, T::Meteor, F::F4, T::None, F::F11).ChildShapeId = "hot_rock";
    Add("child:meteor_swarm", "hot_rock", Heavy, XS, OrientMode::T, 3.0f, T::Meteor, F::None, T::None, F::None);
    Add("keelbreaker", "keel_wedge", Special, M, NLock, 0.0f, T::Dust, F::F1, T::None, F::None);
    Add("chainbolt", "coil_dumbbell", Special, 0.95f, N, 2.0f, T::Sparks, F::F3, T::Arc, F::None).Halo =
        HaloMode::Weapon;
    Add("firespill", "flask", Special, M, OrientMode::T, 1.0f, T::Embers, F::F10, T::None, F::None);
    ShapeSpec& drop =
        Add("child:firespill", "fire_drop", Special, 0.55f, N, 1.5f, T::Embers, F::None, T::None, F::None);
    drop.MinPx = 14.0f;
    drop.Halo = HaloMode::Weapon;
    Add("sapper_charge", "stick_bundle", Special, M, N, 0.0f, T::Smoke, F::F1, T::Sparks, F::None).Wobble = 0.5f;
    Add("tidebomb", "droplet", Special, 1.05f, N, 0.5f, T::Water, F::F6, T::None, F::None);
    Add("shield_shell", "hex_shield", Special, M, OrientMode::T, 0.8f, T::Sparks, F::F3, T::Ring, F::None).Halo =
        HaloMode::Weapon;
}

void ShapeCatalog::AddV3() {
    using T = ShellTrail;
    using F = MuzzleKind;
    Add("quakeshell", "spiked_core", Disaster, L, U, 0.3f, T::Dust, F::F7, T::Clod, F::None).Flags = ShapeFlags::Jitter;
    Add("boltshell", "crackle_crystal", Disaster, L, U, 1.0f, T::Arc, F::F7, T::Sparks, F::None).Halo = HaloMode::Dark;
    Add("twister", "vane_funnel", Disaster, L, U, 4.0f, T::Wind, F::F7, T::Dust, F::None);
    Add("raincloud", "rain_cloud", Disaster, L, U, 0.3f, T::Drip, F::F7, T::None, F::None);
    Add("floodshell", "crowned_orb", Disaster, L, U, 1.0f, T::Water, F::F6, T::Drip, F::F7);
    Add("fogshell", "vented_can", Disaster, L, OrientMode::T, 0.8f, T::Wisp, F::F9, T::None, F::F7);
    Add("warpshell", "ring_capsule", Mobility, M, N, 2.0f, T::Ring, F::F8, T::None, F::None);
    Ribbon(Add("hurlshell", "piston_capsule", Mobility, M, N, 0.0f, T::Wind, F::F5, T::Ring, F::F8), 1.0f, 0.4f);
    Add("swapshell", "twin_capsule", Mobility, M, N, 2.0f, T::Ring, F::F8, T::None, F::None);
    Add("tethershell", "magnet_capsule", Mobility, M, N, 0.5f, T::RingIn, F::F8, T::None, F::None);
    Add("liftshell", "pedestal_capsule", Mobility, M, U, 0.5f, T::Dust, F::F2, T::RingUp, F::F8);
    Ribbon(Add("flashshell", "lens_can", Vision, 0.95f, N, 0.0f, T::None, F::F9, T::None, F::None), 0.6f, 0.3f);
    Add("jamshell", "antenna_can", Vision, Sm, OrientMode::T, 1.0f, T::Glitch, F::F9, T::None, F::None);
    Add("smokeshell", "chimney_can", Vision, M, OrientMode::T, 0.6f, T::Puff, F::F9, T::None, F::None);
    Add("dirtburst", "net_bag", Dirt, 1.05f, N, 0.0f, T::Clod, F::F2, T::None, F::None).Wobble = 0.5f;
    Add("dustcloud", "puffball", Dirt, 1.05f, OrientMode::T, 0.6f, T::Puff, F::F2, T::Clod, F::None);
}

const ShapeSpec& ShapeCatalog::Get(std::string_view weaponId, std::optional<std::string_view> family,
                                   std::optional<std::string_view> tier, bool child) {
    Ensure();
    const SpecMap& rows = *ById();
    if (child) {
        // One buffer for every child lookup, so that a launch allocates nothing once it has grown.
        static auto* key = new std::string();
        key->assign(ChildPrefix);
        key->append(weaponId);
        if (auto it = rows.find(*key); it != rows.end()) {
            return it->second;
        }
    }
    if (auto it = rows.find(weaponId); it != rows.end()) {
        return it->second;
    }
    return Fallback(family, tier);
}

const ShapeSpec& ShapeCatalog::Fallback(std::optional<std::string_view> family, std::optional<std::string_view> tier) {
    static auto* key = new std::string();
    key->assign(family.value_or("blast"));
    key->push_back('|');
    if (tier) {
        key->append(*tier);
    }
    SpecMap& cached = Fallbacks();
    if (auto it = cached.find(*key); it != cached.end()) {
        return it->second;
    }
    std::string_view base = FallbackBase(family);
    ShapeSpec spec;
    spec.WeaponId = "";
    spec.Tab = Basic;
    spec.Size = 1.0f;
    spec.Orient = N;
    spec.Rate = 1.0f;
    spec.Trail = ShellTrail::Smoke;
    spec.Muzzle = MuzzleKind::F1;
    spec.MinPx = DefaultMinPx;
    spec.ShapeId = base;
    std::string_view t = tier.value_or(std::string_view{});
    if (tier && t == "heavy") {
        spec.ShapeId.append("+hazard");
        spec.Tab = Heavy;
        spec.Size = 1.2f;
        spec.Muzzle = MuzzleKind::F4;
        spec.MinPx = HeavyMinPx;
    } else if (tier && t == "disaster") {
        spec.ShapeId.append("+hoop");
        spec.Tab = Disaster;
        spec.Size = 1.2f;
        spec.Orient = U;
        spec.Rate = 0.5f;
        spec.Muzzle = MuzzleKind::F7;
        spec.Halo = HaloMode::Weapon;
        spec.MinPx = HeavyMinPx;
    } else if (tier && t == "mobility") {
        spec.ShapeId.append("+glowring");
        spec.Tab = Mobility;
        spec.Trail = ShellTrail::Ring;
        spec.Muzzle = MuzzleKind::F8;
        spec.Halo = HaloMode::Weapon;
    }
    return cached.emplace(*key, std::move(spec)).first->second;
}

bool ShapeCatalog::Has(std::string_view weaponId) {
    Ensure();
    return ById()->contains(weaponId);
}

const std::vector<std::string>& ShapeCatalog::Ids() {
    Ensure();
    return IdList();
}

Color ShapeCatalog::HaloColor(const ShapeSpec* spec, const Color& weapon) {
    if (spec != nullptr && spec->Halo == HaloMode::Weapon) {
        return {weapon.R, weapon.G, weapon.B, WeaponHaloAlpha};
    }
    if (spec != nullptr && spec->Halo == HaloMode::Dark) {
        return DarkHalo;
    }
    return Luminance(weapon) > 0.5f ? DarkHalo : WhiteHalo;
}

float ShapeCatalog::Luminance(const Color& c) {
    return 0.2126f * SrgbToLinear(c.R) + 0.7152f * SrgbToLinear(c.G) + 0.0722f * SrgbToLinear(c.B);
}

int ShapeCatalog::StableHash(std::string_view s) {
    std::uint32_t h = FnvOffset;
    auto mix = [&h](std::uint32_t unit) { h = (h ^ unit) * FnvPrime; };
    for (std::size_t pos = 0; pos < s.size();) {
        Utf16::Decoded d = Utf16::DecodeAt(s, pos);
        pos += d.Bytes;
        if (d.Units == 2) {
            std::uint32_t v = static_cast<std::uint32_t>(d.CodePoint) - 0x10000u;
            mix(0xD800u + (v >> 10));
            mix(0xDC00u + (v & 0x3FFu));
        } else {
            mix(static_cast<std::uint32_t>(d.CodePoint));
        }
    }
    return static_cast<int>(h & 0x7fffffffu);
}

}  // namespace tarvik
