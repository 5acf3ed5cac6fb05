/*
 * Serves the archive's icons out of one process-wide State: a request looks up its slot, bakes the
 * texture from the matching ArchiveGlyphs picture if the slot is still null, and returns a
 * reference to the slot. The drawing functions choose a texture by kind and code, then show a
 * locked or undiscovered item by a darker tint with a small badge on top. Initials are cached as
 * well, but belong to one language version and are dropped as soon as that version changes.
 * Nothing here takes a lock, so calls have to stay on one thread.
 */
#include "client/app/archive/art/archive_icons.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include <utf8proc.h>

#include "client/app/archive/archive_gui.h"
#include "client/app/archive/art/archive_glyphs.h"
#include "client/app/archive/art/archive_tex.h"
#include "client/app/screens/icons.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/shapes/shape_icon_baker.h"
#include "core/math/rounding.h"
#include "core/text/utf16.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik::ArchiveIcons {
namespace {

// Tiers run from 0 to 3, and this is also the length of MedalTex, so a tier has to be clamped
// before it indexes the array.
constexpr int MedalTiers = 4;
// Scripts from here up (Hangul, CJK and beyond) have no letter case and read as one syllable.
constexpr char32_t SingleInitialFrom = 0x1100;

// The maps compare with std::less<>, so a string_view finds its entry without a temporary string.
// A std::map also leaves its elements in place when others are added, which is what lets the
// functions below return references into it.
struct State {
    std::shared_ptr<Texture> Disc;
    std::shared_ptr<Texture> Hex;
    std::shared_ptr<Texture> Lock;
    std::shared_ptr<Texture> Check;
    std::array<std::shared_ptr<Texture>, MedalTiers> MedalTex;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> DisasterTex;
    std::map<std::string, std::string, std::less<>> IconKeys;
    std::map<std::string, std::string, std::less<>> InitialsCache;
    int InitialsVersion = -1;
};

// Built on the first call, so it does not depend on the order in which other globals are
// initialised.
State& S() {
    static State state;
    return state;
}

/// The texture in `slot`, baked from the picture function on first use; drawing an existing one builds nothing.
template <class Picture>
const std::shared_ptr<Texture>& Lazy(std::shared_ptr<Texture>& slot, int size, int ss, Picture picture,
                                     std::string_view name) {
    // Only a null slot bakes. Size, sample count, picture and name therefore matter on the first
    // call for a slot and are ignored afterwards. The picture is used up inside this call, so it
    // may capture references to the caller's locals.
    if (slot == nullptr) {
        slot = ArchiveTex::Bake(size, ss, ArchiveTex::Shader(std::move(picture)));
        slot->Name = std::string(name);
    }
    return slot;
}

Color Rgba(float r, float g, float b, float a) {
    return {r, g, b, a};
}

float RoundedPx(float x) {
    return RoundHalfEven(x);
}

/// The first character of a text (one UTF-16 unit's worth of UTF-8; a surrogate pair counts as its whole
/// character so the label never holds half of one).
struct First {
    char32_t CodePoint = 0;
    std::string Text;
};

// Empty text gives code point 0 and an empty string, so callers can append the result without a
// check.
First FirstOf(std::string_view text) {
    First first;
    if (text.empty()) {
        return first;
    }
    const Utf16::Decoded d = Utf16::DecodeAt(text, 0);
    first.CodePoint = d.CodePoint;
    first.Text = std::string(text.substr(0, d.Bytes));
    return first;
}

// Maps one code point to one code point. Characters above 0xFFFF and lone surrogates come back
// unchanged.
std::string Upper(const First& first) {
    if (first.CodePoint > 0xFFFF || Utf16::IsSurrogate(first.CodePoint)) {
        return first.Text;
    }
    const auto upper = static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(first.CodePoint)));
    // Keep the mapping within one UTF-16 unit, as the label counts one unit a word.
    if (upper > 0xFFFF) {
        return first.Text;
    }
    std::string out;
    Utf16::AppendCodePoint(out, upper);
    return out;
}

// Returns at least one part, even for empty text, and keeps empty parts: "A  B" gives "A", "" and
// "B". The parts are views into the text, which has to outlive them.
std::vector<std::string_view> SplitAtSpaces(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t space = text.find(' ', start);
        if (space == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, space - start));
        start = space + 1;
    }
}

// A two-word name such as "Old Captain" gives "<b>OC</b>", and words after the second are ignored.
// A single word gives its first character without a change of case.
std::string MakeInitials(std::string_view code) {
    const std::string name = Loc::T(std::string("archive.persona.") + std::string(code));
    if (name.empty()) {
        return "<b>?</b>";
    }
    const std::vector<std::string_view> parts = SplitAtSpaces(name);
    const First first = FirstOf(name);
    // A leading or doubled space leaves one of the first two parts empty, and the name then falls
    // back to its first character alone. Only the first character of the whole name decides
    // whether the script takes one initial or two.
    if (parts.size() >= 2 && !parts[0].empty() && !parts[1].empty() && first.CodePoint < SingleInitialFrom) {
        return "<b>" + Upper(first) + Upper(FirstOf(parts[1])) + "</b>";
    }
    return "<b>" + first.Text + "</b>";
}

void Label(const Rect& r, std::string_view text, const std::shared_ptr<const GuiStyle>& base, Color colour,
           std::optional<float> fitWidth) {
    const std::shared_ptr<const GuiStyle> style = ArchiveGui::Tinted(base, colour);
    if (!fitWidth) {
        Gui::Label(r, text, *style);
        return;
    }
    // Fit hands back both the text to show and the style to show it in; the two belong together,
    // so the label must not mix them with the originals.
    TextFit::StylePtr fitted;
    const std::string shown = TextFit::Fit(style, text, *fitWidth, fitted);
    Gui::Label(r, shown, *fitted);
}

}  // namespace

const std::shared_ptr<Texture>& Disc() {
    return Lazy(S().Disc, 32, 3, ArchiveGlyphs::DiscWhite, "archive_disc");
}

const std::shared_ptr<Texture>& Hex() {
    return Lazy(S().Hex, 64, 2, ArchiveGlyphs::HexWhite, "archive_hex");
}

const std::shared_ptr<Texture>& Lock() {
    return Lazy(S().Lock, 32, 3, ArchiveGlyphs::Lock, "archive_lock");
}

const std::shared_ptr<Texture>& Check() {
    return Lazy(S().Check, 48, 3, ArchiveGlyphs::Check, "archive_check");
}

const std::shared_ptr<Texture>& Medal(int tier) {
    // Out-of-range tiers share the nearest slot: tier 7 uses the texture of tier 3, and -1 that of
    // tier 0.
    const int t = std::clamp(tier, 0, MedalTiers - 1);
    return Lazy(
        S().MedalTex[static_cast<size_t>(t)], 64, 3, [t](float u, float v) { return ArchiveGlyphs::Medal(t, u, v); },
        "archive_medal");
}

const std::shared_ptr<Texture>& Disaster(std::string_view code) {
    auto& textures = S().DisasterTex;
    auto it = textures.find(code);
    // A null slot goes into the map first so that Lazy can fill it in place. Each distinct code,
    // known or not, gets its own entry and texture, kept until the reset.
    if (it == textures.end()) {
        it = textures.emplace(std::string(code), nullptr).first;
    }
    // Refers to the string owned by the map entry, which does not move while the picture function
    // runs.
    const std::string& key = it->first;
    return Lazy(
        it->second, 64, 2, [&key](float u, float v) { return ArchiveGlyphs::Disaster(key, u, v); }, "archive_disaster");
}

void DrawMedal(const Rect& r, int tier, bool locked) {
    ArchiveGui::Tex(r, Medal(tier).get(), locked ? Rgba(1, 1, 1, 0.35f) : Color::White());
    if (!locked) {
        return;
    }
    // For a medal 100 pixels wide b is 48. The badge starts 0.85 b left of the right edge and 0.9
    // b above the bottom, so it sticks out by about 7 and 5 pixels.
    const float b = RoundedPx(0.48f * r.Width);
    const float x = r.XMax() - 0.85f * b;
    const float y = r.YMax() - 0.9f * b;
    // The disc goes first, one pixel larger on each side, to set the lock off from the medal. The
    // lock is 0.64 b wide with 0.18 b free on both sides, so it sits centred across the disc.
    ArchiveGui::Tex({x - 1, y - 1, b + 2, b + 2}, Disc().get(), Rgba(0.04f, 0.07f, 0.12f, 0.95f));
    ArchiveGui::Tex({x + 0.18f * b, y + 0.14f * b, 0.64f * b, 0.64f * b}, Lock().get(), Rgba(0.75f, 0.8f, 0.88f, 1));
}

// The codes must match exactly; an unlisted one gets the grey-blue at the end, so a new persona
// still draws.
Color PersonaColor(std::string_view code) {
    struct Entry {
        std::string_view Code;
        Color Colour;
    };
    static constexpr std::array<Entry, 8> Colours{{
        {.Code = "guru", .Colour = {0.98f, 0.82f, 0.3f, 1}},
        {.Code = "granny", .Colour = {0.9f, 0.45f, 0.55f, 1}},
        {.Code = "captain", .Colour = {0.95f, 0.6f, 0.2f, 1}},
        {.Code = "poet", .Colour = {0.7f, 0.5f, 0.95f, 1}},
        {.Code = "peanut", .Colour = {0.75f, 0.62f, 0.38f, 1}},
        {.Code = "daydream", .Colour = {0.5f, 0.85f, 0.85f, 1}},
        {.Code = "chef", .Colour = {0.92f, 0.92f, 0.95f, 1}},
        {.Code = "doc", .Colour = {0.35f, 0.7f, 0.95f, 1}},
    }};
    for (const Entry& e : Colours) {
        if (e.Code == code) {
            return e.Colour;
        }
    }
    return {0.6f, 0.68f, 0.78f, 1};
}

const std::string& Initials(std::string_view code) {
    State& s = S();
    // The version is compared before the lookup, or a label in the previous language would be
    // found and returned. Clearing ends the life of references handed out earlier, so callers
    // should not keep them across a language change.
    if (s.InitialsVersion != Loc::Version()) {
        s.InitialsCache.clear();
        s.InitialsVersion = Loc::Version();
    }
    if (auto it = s.InitialsCache.find(code); it != s.InitialsCache.end()) {
        return it->second;
    }
    return s.InitialsCache.emplace(std::string(code), MakeInitials(code)).first->second;
}

// The key does not depend on the language, so entries stay valid until ResetForTests.
const std::string& IconKey(std::string_view code) {
    auto& keys = S().IconKeys;
    if (auto it = keys.find(code); it != keys.end()) {
        return it->second;
    }
    return keys.emplace(std::string(code), "icon_" + std::string(code)).first->second;
}

// The two discs differ by one pixel on each side, which leaves the darker one visible as a rim. On
// a 100-pixel icon the badge is 42 pixels wide and ends flush with the corner.
void Unknown(const Rect& r) {
    const float b = RoundedPx(0.42f * r.Width);
    const float x = r.XMax() - b;
    const float y = r.YMax() - b;
    ArchiveGui::Tex({x, y, b, b}, Disc().get(), Rgba(0.08f, 0.12f, 0.2f, 1));
    ArchiveGui::Tex({x + 1, y + 1, b - 2, b - 2}, Disc().get(), Rgba(0.25f, 0.33f, 0.45f, 1));
    Label({x, y, b, b}, "<b>?</b>", UiSkin::Styles().TinyCenter, Color::White(), std::nullopt);
}

// The picture is drawn before the badge so that the question mark stays on top. Any kind other
// than "disaster" and "persona" takes the shell path at the end, the only one that uses the name.
void DrawEntry(const Rect& r, std::string_view kind, std::string_view code, std::string_view name, bool discovered) {
    if (kind == "disaster") {
        ArchiveGui::Tex(r, Disaster(code).get(), discovered ? Color::White() : Rgba(0.32f, 0.36f, 0.44f, 0.75f));
        if (!discovered) {
            Unknown(r);
        }
        return;
    }
    if (kind == "persona") {
        ArchiveGui::Tex(r, Hex().get(), discovered ? PersonaColor(code) : Rgba(0.3f, 0.34f, 0.42f, 0.8f));
        if (discovered) {
            Label(r, Initials(code), UiSkin::Styles().CenterBold, Rgba(0.06f, 0.08f, 0.14f, 1), 0.8f * r.Width);
        } else {
            Unknown(r);
        }
        return;
    }
    if (discovered) {
        Icons::Draw(r, IconKey(code), std::nullopt, name, true);
        return;
    }
    ArchiveGui::Fill(r, Rgba(0.05f, 0.09f, 0.15f, 0.9f));
    const Texture* atlas = nullptr;
    Rect uv;
    // The shaded shape is added only on a repaint and only if the baker has one for this code.
    // Otherwise the dark tile and the badge stand alone.
    if (Gui::IsRepaint() && ShapeIconBaker::TryGet(code, std::nullopt, std::nullopt, atlas, uv) && atlas != nullptr) {
        // The draw call takes no colour, so the shade goes through the global tint. It is
        // multiplied into the old tint to keep a caller's fade, and the old value is put back for
        // whatever is drawn next.
        const Color old = Gui::Tint();
        Gui::SetTint(old * Rgba(0.2f, 0.26f, 0.36f, 0.95f));
        Gui::DrawTextureWithTexCoords(r, *atlas, uv);
        Gui::SetTint(old);
    }
    Unknown(r);
}

// References into the maps dangle after this. Those to the disc, hexagon, lock, check and medal
// slots remain usable but read null until the texture is asked for again.
void ResetForTests() {
    S() = State{};
}

}  // namespace tarvik::ArchiveIcons
