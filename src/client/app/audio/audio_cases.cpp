/*
 * Runs the audio code against fixed expectations and collects one string per failed check, so an
 * empty list means that everything passed. Run passes a single list through six groups; Synth goes
 * on to CheckMusicLayers and Music to Playlist. The groups share nothing but that list, and a
 * failed check doesn't stop the ones after it. Sounds and music layers are rendered to sample
 * buffers and measured, while routing, mixing and ducking are checked on plain values. Only the
 * playlist check builds scene objects, which it destroys at the end.
 */
#include "client/app/audio/audio_cases.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>

#include <fmt/format.h>

#include "client/app/audio/battle_cues.h"
#include "client/services/audio/chaos_meter.h"
#include "client/services/audio/ducker.h"
#include "client/services/audio/flight_whistle.h"
#include "client/services/audio/music_job.h"
#include "client/services/audio/music_layer.h"
#include "client/services/audio/music_mixer.h"
#include "client/services/audio/music_mode.h"
#include "client/services/audio/music_playlist.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_catalog.h"
#include "client/services/audio/sfx_id.h"
#include "client/services/audio/sfx_requests.h"
#include "client/services/audio/sfx_router.h"
#include "client/services/audio/sfx_routes.h"
#include "client/services/audio/sfx_synth.h"
#include "core/projectiles/projectile_trace.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/math/math.h"
#include "host/scene/scene.h"

namespace tarvik::AudioCases {
namespace {

// Indexed by the number of the SfxId, so the order must follow the enum. Catalog reports a bad row
// by this name because the row's own key can't be relied on there.
constexpr std::array<std::string_view, SfxCount> IdNames = {
    "LaunchBlast",  "LaunchTerrain", "LaunchEnergy", "LaunchGuided",  "LaunchFire",     "LaunchWind",    "LaunchWater",
    "HeavyWarn",    "Impact1",       "Impact2",      "Impact3",       "Impact4",        "ImpactEnergy",  "ImpactFire",
    "ImpactSplash", "ImpactShock",   "Whistle",      "Tok",           "Clank",          "MatRock",       "MatEarth",
    "MatSand",      "MatWood",       "MatIce",       "MatMetal",      "MatCrystal",     "MatCloud",      "Thwump",
    "Zap",          "LockBeep",      "Arc",          "Pop",           "Fizz",           "Drill",         "TankExplode",
    "FallScream",   "VoidRecede",    "ChutePop",     "LandThud",      "Push",           "ItemUse",       "ShieldUp",
    "ShieldHit",    "Heal",          "Teleport",     "Glide",         "ChargeBeep",     "FireIgnite",    "UiClick",
    "UiConfirm",    "UiBack",        "ShopCoins",    "ShopDenied",    "Chime",          "YourTurn",      "Tick",
    "TickFinal",    "StingKill",     "StingMulti",   "StingRoundWon", "StingSetWon",    "StingSelfKill", "StingCallout",
    "StingAward",   "StingShop",     "SubG3",        "DroneG4",       "LightningCrack", "Thunder",       "IceCrackle",
    "FloodGurgle",  "QuakeRumble",   "WindLoop",     "HowlLoop",      "RainLightLoop",  "RainHeavyLoop", "FireLoop",
    "GrainLoop",    "VoidLoop"};

constexpr float Seconds(std::size_t samples) {
    return static_cast<float>(samples) / static_cast<float>(SfxSynth::Rate);
}

// substr stops at the end of the text, so a text shorter than the head compares unequal instead of
// reading past its end.
bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

// Exact comparison, without a tolerance. The size test comes first because std::equal reads as
// many elements of b as a has. A NaN is unequal to itself, so a buffer holding one fails even
// against an identical copy.
bool Same(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Buffers of different length count as not differing, so the voicing check in Synth also fails
// when Render changes the length of the recipe's output.
bool DiffersSomewhere(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > 0.00001f) {
            return true;
        }
    }
    return false;
}

// Drives the job to its end in slices of the given step and then takes the samples. The slice size
// should not affect the result, which Synth tests with 8 against 64.
std::vector<float> RenderLayer(MusicLayer layer, int theme, int step) {
    MusicJob job(layer, theme);
    while (!job.Step(step)) {
    }
    return job.TakeData();
}

// Returns the filter cutoff and overwrites t with the layer gains. A gain needed for a later
// comparison must be copied out before the next call.
float CutoffOf(MusicMode mode, float chaos, float secondsLeft, bool killCam, std::array<float, MusicLayerCount>& t) {
    return MusicMixer::Targets(mode, chaos, secondsLeft, killCam, t);
}

float LayerOf(const std::array<float, MusicLayerCount>& t, MusicLayer layer) {
    return t[static_cast<std::size_t>(layer)];
}

// Destroys the playlist's objects even when a check throws.
struct PlaylistScene {
    Ref<SceneObject> Root;
    ~PlaylistScene() {
        if (SceneObject* root = Root.Get()) {
            root->Destroy();
        }
    }
};

// 4410 samples at a constant 0.1: short, but not silent and not empty.
std::shared_ptr<const AudioClip> TestClip(std::string name) {
    return AudioClip::Create(std::move(name), std::vector<float>(4410, 0.1f), 44100);
}

}  // namespace

// The message is built by the caller even when the check passes, so it must be valid to compute in
// both cases.
void Check(std::vector<std::string>& list, bool ok, const std::string& what) {
    if (!ok) {
        list.push_back(what);
    }
}

std::vector<std::string> Run() {
    std::vector<std::string> list;
    Catalog(list);
    Synth(list);
    Routes(list);
    Coalescing(list);
    Music(list);
    Feel(list);
    return list;
}

void Catalog(std::vector<std::string>& list) {
    std::set<std::string_view> seen;
    const auto& all = SfxCatalog::All();
    for (int i = 0; i < SfxCount; ++i) {
        const SfxEntry& row = all[static_cast<std::size_t>(i)];
        const std::string name(IdNames[static_cast<std::size_t>(i)]);
        // A row must sit at the index equal to its id, since the bank and these checks look rows
        // up by number. A row that fails here is skipped, as its key may mean nothing.
        if (row.Recipe == nullptr || static_cast<int>(row.Id) != i) {
            Check(list, false, "catalog row " + name);
            continue;
        }
        const std::string key(row.Key);
        // insert reports false when the key is already there. The set holds views, so it is given
        // the catalog's key and not the local copy, which dies at the end of each pass.
        Check(list, seen.insert(row.Key).second, "duplicate key " + key);
        Check(list, StartsWith(key, "sfx_") || StartsWith(key, "sting_") || StartsWith(key, "amb_"),
              "key scheme " + key);
        Check(list, row.Variants >= 1 && row.Variants <= 3, "variants " + key);
    }
}

void Synth(std::vector<std::string>& list) {
    for (int i = 0; i < SfxCount; ++i) {
        const SfxEntry& row = SfxCatalog::All()[static_cast<std::size_t>(i)];
        // Catalog has already reported a missing recipe; calling it below would crash.
        if (row.Recipe == nullptr) {
            continue;
        }
        const std::string key(row.Key);
        const std::vector<float> a = SfxBank::Render(i, 0);
        const std::vector<float> again = SfxBank::Render(i, 0);
        // The bare recipe gets the same seed and pitch as variant 0 above, so any difference from
        // a comes from what Render adds to it.
        const std::vector<float> raw = row.Recipe(SfxBank::SeedOf(i, 0), SfxBank::PitchOf(0));
        const float seconds = Seconds(a.size());
        Check(list, Same(a, again), "deterministic " + key);
        Check(list, DiffersSomewhere(a, raw), "effect voicing " + key);
        Check(list, !SfxSynth::HasNaN(a), "finite " + key);
        Check(list, SfxSynth::Peak(a) <= 1.0f, "peak " + key);
        Check(list, SfxSynth::Rms(a) >= 0.01f, "rms floor " + key);
        Check(list, seconds >= 0.04f && seconds <= 5.0f, "length " + key + " " + fmt::format("{}", seconds));
        // A loop must last at least 0.9 s, well above the 0.04 s that a one-shot may have.
        if (row.Loop) {
            Check(list, seconds >= 0.9f, "loop length " + key);
        }
    }
    const std::vector<float> pad = RenderLayer(MusicLayer::Pad, 0, 8);
    // 302400 samples are 32 beats of 9450, the beat length used in CheckMusicLayers.
    Check(list, pad.size() == 302400, "music length");
    Check(list, !SfxSynth::HasNaN(pad) && SfxSynth::Peak(pad) <= 1.0f && SfxSynth::Rms(pad) > 0.02f,
          "music pad levels");
    // The same layer in slices of 64 instead of 8. Matching samples show that no state is lost or
    // repeated at a slice boundary.
    const std::vector<float> second = RenderLayer(MusicLayer::Pad, 0, 64);
    // The size tests must come first: they keep index 200000 in range when a render comes out
    // short.
    Check(list,
          pad.size() > 200000 && second.size() > 200000 && pad[12345] == second[12345] && pad[200000] == second[200000],
          "music deterministic");
    CheckMusicLayers(list);
}

void CheckMusicLayers(std::vector<std::string>& list) {
    constexpr std::array<MusicLayer, 4> Layers = {MusicLayer::Pad, MusicLayer::Bass, MusicLayer::Perc,
                                                  MusicLayer::Lead};
    std::array<std::vector<float>, 4> data;
    for (std::size_t k = 0; k < Layers.size(); ++k) {
        data[k] = RenderLayer(Layers[k], 0, 16);
        const std::vector<float>& d = data[k];
        // The first and last samples must lie within 0.08 of each other, or the loop would click
        // where it wraps. The empty test guards front and back.
        const bool ok =
            !d.empty() && !SfxSynth::HasNaN(d) && SfxSynth::Rms(d) > 0.01f && std::abs(d.front() - d.back()) < 0.08f;
        Check(list, ok, "audible and seamless music layer " + std::string(MusicLayerName(Layers[k])));
    }
    std::array<float, MusicLayerCount> t{};
    // Flight at full chaos with 5 s left stands for the loudest mix. Only the gains in t are used;
    // the returned cutoff is dropped.
    CutoffOf(MusicMode::Flight, 1.0f, 5.0f, false, t);
    const std::size_t length = data[0].size();
    float largest = 0.0f;
    for (std::size_t i = 0; i < length; ++i) {
        float mix = 0.0f;
        for (std::size_t k = 0; k < Layers.size(); ++k) {
            // The pad sets the length of the mix, and a shorter layer counts as silence past its
            // end.
            const float sample = i < data[k].size() ? data[k][i] : 0.0f;
            mix += sample * LayerOf(t, Layers[k]);
        }
        largest = std::max(largest, std::abs(mix));
    }
    Check(list, largest < 0.99f,
          "music layers retain headroom when mixed at maximum volume (" + fmt::format("{}", largest) + ")");
    // One window of 0.07 s on every beat at 140 beats a minute.
    constexpr std::size_t Window = 1544;
    // 60 / 140 s at 22050 samples a second is 9450, and 32 such beats fill the 302400 samples
    // exactly.
    constexpr std::size_t Beat = 9450;
    const std::vector<float>& perc = data[2];
    int passed = 0;
    // The length test prevents a modulo by zero below; with an empty pad no beat passes and the
    // check fails.
    for (std::size_t b = 0; b < 32 && length > 0; ++b) {
        double sum = 0.0;
        for (std::size_t j = 0; j < Window; ++j) {
            // At full length the last window starts at 31 * 9450 = 292950 and ends before 302400,
            // so the modulo wraps only for a shorter loop.
            const std::size_t index = (b * Beat + j) % length;
            const float s = index < perc.size() ? perc[index] : 0.0f;
            sum += static_cast<double>(s) * static_cast<double>(s);
        }
        // The RMS of the window, taken on the raw percussion before any mixer gain.
        if (std::sqrt(sum / static_cast<double>(Window)) > 0.04) {
            ++passed;
        }
    }
    Check(list, passed == 32, "four-on-the-floor kick on every beat (" + std::to_string(passed) + ")");
}

void Routes(std::vector<std::string>& list) {
    using namespace SfxRoutes;
    const std::optional<std::string> none;
    const auto text = [](const char* s) { return std::optional<std::string>(s); };
    // An unknown family falls back to the blast launch instead of staying silent.
    Check(list, Launch("energy") == SfxId::LaunchEnergy && Launch("nope") == SfxId::LaunchBlast, "launch by family");
    // Radius classes above 4 share the largest impact: 9 gives Impact4.
    Check(list, Impact(3, "blast", none) == SfxId::Impact3 && Impact(9, "blast", none) == SfxId::Impact4,
          "impact by radius");
    // The shockwave detail overrides the radius, which alone would give Impact1.
    Check(list, Impact(1, "blast", text("shockwave")) == SfxId::ImpactShock, "shockwave impact");
    // Several materials may share a sound, as gravel does with sand, and an unknown one falls back
    // to the cloud sound.
    Check(list,
          Material(text("granite")) == SfxId::MatRock && Material(text("ice")) == SfxId::MatIce &&
              Material(text("gravel")) == SfxId::MatSand && Material(text("mystery")) == SfxId::MatCloud,
          "materials");
    Check(list, Simple("Bounced", none) == SfxId::Tok && Simple("Rolled", none) == SfxId::Tok, "bounce / roll");
    Check(list,
          Simple("Bounced", text("water")) == SfxId::ImpactSplash && Simple("BoulderRolled", none) == SfxId::MatRock,
          "water bounce / rolling boulder");
    Check(list, Simple("BeamSegment", none) == SfxId::Zap && Simple("HomingLocked", none) == SfxId::LockBeep,
          "beam / lock");
    Check(list, Simple("Chained", none) == SfxId::Arc && Simple("Split", none) == SfxId::Pop, "arc / split");
    // SfxId::Count is no sound of its own but the answer for "play nothing". A dud or a timeout
    // fizzles, while the other two endings add no sound here.
    Check(list,
          Simple("ProjectileEnded", text("Dud")) == SfxId::Fizz &&
              Simple("ProjectileEnded", text("Timeout")) == SfxId::Fizz &&
              Simple("ProjectileEnded", text("OutOfWorld")) == SfxId::Count &&
              Simple("ProjectileEnded", text("Impact")) == SfxId::Count,
          "projectile ending by reason");
    // The flag decides only the fall case here: fall damage is silent with true and a landing thud
    // with false.
    Check(list,
          TankDamage(text("fall"), true) == SfxId::Count && TankDamage(text("fall"), false) == SfxId::LandThud &&
              TankDamage(text("fire"), true) == SfxId::FireIgnite && TankDamage(text("direct"), true) == SfxId::Clank,
          "damage sound by cause");
    Check(list,
          AtTank("ShieldRaised") && AtTank("HomingLocked") && !AtTank("HazardAdded") && !AtTank("Drilled") &&
              !AtTank("Bounced"),
          "tank versus event position");
    Check(list, Simple("FireIgnited", none) == SfxId::FireIgnite && Simple("FireSpread", none) == SfxId::Count,
          "fire spread summary does not add a phantom sound");

    ProjectileTrace trace;
    trace.WeaponId = "child";
    trace.ProjectileId = 2;
    // Trace positions are a hundred times the scene's units: (300, 200, -100) must come back as
    // (3, 2, -1) below.
    trace.Samples.emplace_back(10, Vec3{300.0, 200.0, -100.0});
    const std::vector<ProjectileTrace> traces = {trace};
    const std::optional<std::string> original = text("original");
    // Projectile 2 has a trace, so its own weapon wins. Projectile 0 has none and falls back to
    // the original weapon, while -1, a world event, has no weapon at all.
    Check(list,
          SfxRouter::WeaponFor(2, original, &traces) == "child" &&
              SfxRouter::WeaponFor(0, original, &traces) == "original" &&
              !SfxRouter::WeaponFor(-1, original, &traces).has_value(),
          "projectile weapon fallback / world event");
    glm::vec3 end(0.0f);
    glm::vec3 missing(0.0f);
    // Must run before the comparison below, as it fills end.
    const bool found = SfxRouter::TryEndPosition(2, &traces, end);
    const bool near =
        std::abs(end.x - 3.0f) <= 0.001f && std::abs(end.y - 2.0f) <= 0.001f && std::abs(end.z + 1.0f) <= 0.001f;
    Check(list, found && near && !SfxRouter::TryEndPosition(1, &traces, missing),
          "projectile end position / missing trace");
    // Simple has to stay silent for damage, or the hit would sound twice: TankDamage picks that
    // sound by cause.
    Check(list, Simple("TankDamaged", none) == SfxId::Count, "damage handled by router");
    Check(list, IsHeavy("nova_core") && IsHeavy("deep_charge") && !IsHeavy("standard"), "heavy warning set");
    Check(list, IsVoidElimination(text("fell_out")) && !IsVoidElimination(text("hp")), "void elimination");
}

void Coalescing(std::vector<std::string>& list) {
    SfxRequests requests;
    for (int i = 0; i < 100; ++i) {
        // Over 0 to 99 the remainder 0 comes up 34 times and 1 and 2 come up 33 times each, hence
        // the 34 merged rock hits expected below.
        const SfxId id = i % 3 == 0 ? SfxId::MatRock : i % 3 == 1 ? SfxId::MatIce : SfxId::MatEarth;
        const auto f = static_cast<float>(i);
        requests.Add(id, glm::vec3(f, f, f), true, 1.0f, 1.0f, 1.0f, 0.0f);
    }
    // A fourth id, so 101 requests must shrink to four pending ones, however far apart their
    // positions are.
    requests.Add(SfxId::Impact2, glm::vec3(0.0f), true, 1.0f, 1.0f, 1.0f, 0.0f);
    Check(list, requests.Pending() == 4,
          "one voice per material per tick (" + std::to_string(requests.Pending()) + ")");
    // Stays at -1 when no rock request is pending, which fails the count check with a telling
    // number.
    int rock = -1;
    for (int k = 0; k < requests.Pending(); ++k) {
        if (requests.IdAt(k) == SfxId::MatRock) {
            rock = requests.Take(k).Count;
        }
    }
    Check(list, rock == 34, "rock merged count " + std::to_string(rock));
    const float twelve = SfxRequests::IntensityGain(12.0f);
    // One hit is left at gain 1, twelve are clearly louder, and even a thousand may not exceed
    // 1.6, so a pile-up can't grow without limit.
    Check(list,
          twelve > 1.4f && twelve <= 1.6f && SfxRequests::IntensityGain(1.0f) == 1.0f &&
              SfxRequests::IntensityGain(1000.0f) <= 1.6f,
          "intensity gain curve");
    requests.Clear();
    Check(list, requests.Pending() == 0, "clear");
}

void Music(std::vector<std::string>& list) {
    std::array<float, MusicLayerCount> t{};
    const float aimCut = CutoffOf(MusicMode::Aiming, 0.0f, 20.0f, false, t);
    Check(list,
          LayerOf(t, MusicLayer::Pad) > 0.0f && LayerOf(t, MusicLayer::Bass) > 0.0f &&
              LayerOf(t, MusicLayer::Perc) > 0.0f && LayerOf(t, MusicLayer::Lead) > 0.0f &&
              LayerOf(t, MusicLayer::Shop) == 0.0f && aimCut == 9000.0f,
          "aiming keeps a clean dance beat and melody");
    // Copied because the next CutoffOf call overwrites t.
    const float calmLead = LayerOf(t, MusicLayer::Lead);
    // 8 s left is under the 10 s threshold, while the 20 s used above is over it.
    CutoffOf(MusicMode::Aiming, 0.0f, 8.0f, false, t);
    Check(list, calmLead < LayerOf(t, MusicLayer::Lead), "aiming adds energy under 10 s");
    const float flightCut = CutoffOf(MusicMode::Flight, 0.5f, -1.0f, false, t);
    Check(list,
          LayerOf(t, MusicLayer::Bass) > 0.0f && LayerOf(t, MusicLayer::Perc) > 0.0f &&
              LayerOf(t, MusicLayer::Lead) > 0.0f && flightCut >= 20000.0f,
          "flight keeps the full dance arrangement");
    const float halfLead = LayerOf(t, MusicLayer::Lead);
    CutoffOf(MusicMode::Flight, 0.8f, -1.0f, false, t);
    Check(list, halfLead < LayerOf(t, MusicLayer::Lead), "chaos increases lead energy");
    Check(list, Math::Approximately(CutoffOf(MusicMode::Flight, 0.0f, -1.0f, true, t), 6500.0f),
          "kill cam keeps music clear");
    // Chaos is at its full 1.0 here to show that it doesn't bring the battle layers back into the
    // shop.
    CutoffOf(MusicMode::Shop, 1.0f, -1.0f, false, t);
    Check(list,
          LayerOf(t, MusicLayer::Shop) > 0.0f && LayerOf(t, MusicLayer::Pad) == 0.0f &&
              LayerOf(t, MusicLayer::Lead) == 0.0f,
          "shop loop only");
    // One second into a two-second fade from 0 to 1 gives 0.5.
    Check(list, Math::Approximately(MusicMixer::Fade(0.0f, 1.0f, 1.0f, 2.0f), 0.5f), "2 s fades");
    // The last of ten tracks wraps to 0, and an empty list gives -1, so callers must test the
    // index before using it.
    Check(list,
          MusicPlaylist::NextIndex(0, 10) == 1 && MusicPlaylist::NextIndex(9, 10) == 0 &&
              MusicPlaylist::NextIndex(0, 0) == -1,
          "playlist rotation and empty fallback");
    Playlist(list);
    Ducker duck;
    duck.Trigger(10.0f);
    // Triggered at 10, the duck holds half volume at 10.5, is on its way back at 10.95 and has
    // ended by 11.2.
    const float between = duck.Gain(10.95f);
    Check(list,
          Math::Approximately(duck.Gain(10.5f), 0.5f) && Math::Approximately(duck.Gain(11.2f), 1.0f) &&
              between > 0.5f && between < 1.0f,
          "duck curve");
    duck.Clear();
    // 10.1 lies right after the trigger at 10, so full gain there shows that Clear drops a running
    // duck at once.
    Check(list, Math::Approximately(duck.Gain(10.1f), 1.0f), "duck clear (skip)");
    ChaosMeter chaos;
    chaos.Add(1.0f);
    // Ten seconds take the value from 1 to 0.5.
    chaos.Update(10.0f);
    Check(list, std::abs(chaos.Value - 0.5f) <= 0.01f, "chaos half-life");
    Check(list, ChaosMeter::ForGrade(4) >= 0.4f && ChaosMeter::ForGrade(1) < ChaosMeter::ForGrade(3),
          "chaos per grade");
}

void Playlist(std::vector<std::string>& list) {
    // Declared before the playlist and so destroyed after it: the root object outlives the
    // playlist that was built on it.
    PlaylistScene scene;
    SceneObject& root = Scene::Create("PlaylistCheck");
    scene.Root = &root;
    // The clips are passed in reverse order, so that starting with 01-test proves the sorting.
    MusicPlaylist playlist(root, {TestClip("02-test"), TestClip("01-test")}, 0);
    Check(list, playlist.Available() && playlist.Count() == 2, "playlist accepts available clips");
    AudioSource* source = nullptr;
    // The playlist puts its audio source on a child of the root, and the checks reach it from
    // there.
    for (SceneObject* child : root.Children()) {
        if (AudioSource* found = child != nullptr ? child->Get<AudioSource>() : nullptr) {
            source = found;
        }
    }
    // Captures the pointer by reference and reads the clip anew on each call. Without a source or
    // clip it returns an empty name, so the comparison fails instead of crashing.
    const auto clipName = [&source] {
        return source != nullptr && source->Clip() != nullptr ? source->Clip()->Name() : std::string();
    };
    playlist.Update(1.0f, MusicMode::Menu, 1.0f, 1.0f, 22000.0f);
    Check(list, clipName() == "01-test" && source != nullptr && source->IsPlaying() && playlist.Volume() > 0.0f,
          "playlist starts in a sorted rotation");
    if (source != nullptr) {
        // Stands in for a track that has run out: the next Update finds the source stopped and
        // moves on.
        source->Stop();
    }
    playlist.Update(1.0f, MusicMode::Menu, 1.0f, 1.0f, 22000.0f);
    Check(list, clipName() == "02-test", "playlist advances to the next track");
    // Only the third argument changes, from 1 to 0, and that must stop the source and not merely
    // turn it down.
    playlist.Update(1.0f, MusicMode::Menu, 0.0f, 1.0f, 22000.0f);
    Check(list, playlist.Volume() == 0.0f && source != nullptr && !source->IsPlaying(),
          "muting stops playlist playback");
    // Built on the same root, but after the search above, so it can't change which source was
    // found.
    MusicPlaylist empty(root, {}, 0);
    Check(list, !empty.Available() && empty.Count() == 0, "missing clips keep the original music fallback");
}

void Feel(std::vector<std::string>& list) {
    Check(list,
          Math::Approximately(FlightWhistle::FrequencyFor(30.0f), 1400.0f) &&
              Math::Approximately(FlightWhistle::FrequencyFor(-30.0f), 500.0f),
          "whistle bend 1400 to 500 Hz");
    // std::extent_v counts the elements of a built-in array and gives 0 for other types,
    // std::array included, so this check relies on SeatNotes being a plain array.
    Check(list, std::extent_v<decltype(BattleCues::SeatNotes), 0> == 8, "eight seat chimes");
}

}  // namespace tarvik::AudioCases
