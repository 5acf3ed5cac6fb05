/*
 * Turns an archive record into a framed picture, caches recent pictures and writes one to disk as
 * a PNG on request. A request builds a key and looks it up; on a miss the painter fills a shared
 * pixel buffer, the rarity frame goes on top, and the result is uploaded and stored. A recency
 * list beside the cache decides which card leaves once the limit is passed. Saving reuses the
 * cached detail picture, writes a temporary file and renames it into place. All of this shares one
 * unlocked static state, so calls must stay on one thread.
 */
#include "client/app/archive/art/postcard_art.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "client/app/archive/art/archive_tex.h"
#include "client/app/archive/art/postcard_brush.h"
#include "client/app/archive/art/postcard_painter.h"
#include "client/services/archive/archive_postcard_view.h"
#include "client/services/archive/durable_file.h"
#include "core/math/rounding.h"
#include "core/text/utf16.h"
#include "host/app/log.h"
#include "host/render/gpu/texture.h"
#include "host/system/folders.h"

namespace tarvik::PostcardArt {
namespace {

constexpr Color PostmarkInk{0.16f, 0.18f, 0.24f, 1.0f};
constexpr Color StampPaper{0.96f, 0.93f, 0.85f, 1.0f};

// Order lists the cache keys from least to most recently used and has to change together with
// Cache. Pixels and Bytes are scratch buffers whose contents matter only during one paint and
// upload.
struct State {
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> Cache;
    std::vector<std::string> Order;
    std::shared_ptr<Texture> EmptyCard;
    std::string Key;
    std::vector<Color> Pixels;
    std::vector<Color32> Bytes;

    // The extra slot is for the moment in Get when a 17th key has been touched but Evict has not
    // yet run.
    State() { Order.reserve(MaxCached + 1); }
};

State& S() {
    static State state;
    return state;
}

// Callers clamp t to 0..1 first, because the cubic leaves that range outside it: t = 2 gives -4.
float Smoothstep(float t) {
    return t * t * (3.0f - 2.0f * t);
}

float Frac(float x) {
    return x - std::floor(x);
}

// The hue circle is cut into six sectors, and f is the position inside one. A hue of exactly 1
// gives h6 = 6, which the modulo wraps to sector 0 with f = 0, the same colour as hue 0. Hue must
// not be negative; Foil clamps it to 0..1.
Color Hsv(float hue, float saturation, float value) {
    const float h6 = hue * 6.0f;
    const int sector = static_cast<int>(std::floor(h6)) % 6;
    const float f = h6 - std::floor(h6);
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - saturation * f);
    const float t = value * (1.0f - saturation * (1.0f - f));
    switch (sector) {
        case 0:
            return {value, t, p, 1};
        case 1:
            return {q, value, p, 1};
        case 2:
            return {p, value, t, 1};
        case 3:
            return {p, q, value, 1};
        case 4:
            return {t, p, value, 1};
        default:
            return {value, p, q, 1};
    }
}

// No bounds check: callers keep x and y inside the picture, as Stamp does with its own test.
Color& At(std::span<Color> px, int w, int x, int y) {
    return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
}

// The colours are converted through the shared Bytes buffer, so a repeated upload of the same size
// needs no new allocation for it. Cards pass keepReadable as true because SavePngFullPath later
// encodes the cached texture; the blank card, which is never encoded here, passes false.
std::shared_ptr<Texture> Upload(std::span<const Color> px, int w, int h, bool keepReadable, std::string_view name) {
    State& s = S();
    s.Bytes.resize(px.size());
    std::transform(px.begin(), px.end(), s.Bytes.begin(), [](const Color& c) { return c.ToColor32(); });
    auto texture = std::make_shared<Texture>(w, h, false);
    texture->Name = std::string(name);
    texture->SetFilter(TextureFilter::Bilinear);
    texture->SetPixels(s.Bytes);
    texture->Apply(false, !keepReadable);
    return texture;
}

// Moves a key to the recent end of Order, or adds it there. The early return serves a card that is
// drawn again and again with no other in between; otherwise a linear search is enough for such a
// short list.
void Touch(std::string_view key) {
    std::vector<std::string>& order = S().Order;
    if (!order.empty() && order.back() == key) {
        return;
    }
    auto it = std::find(order.begin(), order.end(), key);
    if (it == order.end()) {
        order.emplace_back(key);
        return;
    }
    // The string is moved out before the erase, since erase shifts the later entries over its
    // slot.
    std::string moved = std::move(*it);
    order.erase(it);
    order.push_back(std::move(moved));
}

// Drops cards from the old end until the cache is back at MaxCached. A key that is no longer in
// Cache is just discarded and the loop goes on. Erasing releases the cache's reference alone, so a
// caller still holding the texture keeps it alive.
void Evict() {
    State& s = S();
    while (s.Cache.size() > static_cast<size_t>(MaxCached)) {
        // The last key left belongs to the card Get has just added, so it is never taken.
        if (s.Order.size() < 2) {
            return;
        }
        const std::string oldest = std::move(s.Order.front());
        s.Order.erase(s.Order.begin());
        if (auto it = s.Cache.find(oldest); it != s.Cache.end()) {
            s.Cache.erase(it);
        }
    }
}

constexpr std::string_view PartSuffix = ".part";

std::filesystem::path Folder() {
    return Folders::Data() / "postcards";
}

// The bytes go to a temporary file beside the target, and the rename then replaces any earlier
// picture in one step, so a failed write leaves the earlier one as it was. Either failure removes
// the temporary file and throws, which SavePngFullPath turns into a warning.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path temp = path;
    // This appends to the file name without a separator: "a.png" becomes "a.png.part", whose
    // extension is the one RemovePartialFiles looks for.
    temp += PartSuffix;
    try {
        DurableFile::Write(temp, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& e) {
        // A half-written picture is no use to anyone.
        std::error_code ignored;
        // The error_code overload does not throw on a failed removal, so the write error below is
        // what the caller gets to see.
        std::filesystem::remove(temp, ignored);
        throw std::runtime_error("cannot write " + temp.string() + ": " + e.what());
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    if (error) {
        std::filesystem::remove(temp, error);
        throw std::runtime_error("cannot replace " + path.string());
    }
    // Both calls come after the rename has succeeded, so nothing is announced for a file that is
    // not in place.
    DurableFile::SyncFolder(path.parent_path());
    Folders::FileCommitted(path);
}

// The parameter is unsigned so that the bytes of non-ASCII UTF-8 text, 0x80 and above, do not turn
// negative and fall under the control character test. They pass through unchanged.
bool IsUnsafeInName(unsigned char c) {
    switch (c) {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            return c < 0x20 || c == 0x7F;
    }
}

/// Names that some file systems take for a device whatever the extension ("con.png" is the console there), so
/// writing to them would not make a file in the folder.
bool IsDeviceName(std::string_view name) {
    // Everything from the first dot on is ignored, so "con.old" is tested as "con". Without a dot,
    // find returns npos and the whole name is taken.
    std::string base(name.substr(0, name.find('.')));
    // Lower-casing by hand touches ASCII letters alone and does not depend on the locale.
    std::transform(base.begin(), base.end(), base.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (base == "con" || base == "prn" || base == "aux" || base == "nul") {
        return true;
    }
    // The length test limits this to one digit from 1 to 9: "com1" matches, "com0" and "com10" do
    // not.
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '1' && base[3] <= '9';
}

}  // namespace

std::shared_ptr<Texture> Thumbnail(const ArchivePostcardView& view, std::string_view theme) {
    return Get(view, ThumbW, ThumbH, "t", theme);
}

std::shared_ptr<Texture> Detail(const ArchivePostcardView& view, std::string_view theme) {
    return Get(view, DetailW, DetailH, "d", theme);
}

// The key holds tag, theme and id but not w and h, so a tag must always stand for one size; that
// is why Thumbnail and Detail use different ones. An example is "d:theme_dusk:42". Because the
// record's other fields are not in the key, a change to them does not repaint a card that is still
// cached.
std::shared_ptr<Texture> Get(const ArchivePostcardView& view, int w, int h, std::string_view tag,
                             std::string_view theme) {
    State& s = S();
    // The key buffer is reused so that drawing cached cards builds no strings.
    s.Key.clear();
    s.Key.append(tag).append(":").append(theme).append(":").append(view.Id);
    if (auto hit = s.Cache.find(s.Key); hit != s.Cache.end() && hit->second != nullptr) {
        Touch(s.Key);
        return hit->second;
    }
    const std::string key = s.Key;
    // The assign both resizes the buffer, as thumbnails need 23040 pixels and details 92160, and
    // clears what the previous card left in it.
    s.Pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color::Clear());
    // The seed comes from the record and no random draw depends on the size, so thumbnail and
    // detail show the same scene. Frame must follow, as it draws over the finished picture.
    PostcardPainter::Paint(s.Pixels, w, h, view, theme, HashOf(view));
    Frame(s.Pixels, w, h, view.Rarity);
    std::shared_ptr<Texture> texture = Upload(s.Pixels, w, h, true, "postcard_" + key);
    s.Cache.insert_or_assign(key, texture);
    // Touch has to run before Evict: it puts the new key at the recent end, out of reach of the
    // eviction that starts at the other end.
    Touch(key);
    Evict();
    return texture;
}

// Painted on first use and kept outside the cache, so it takes no slot and is never evicted. The
// returned reference points into the shared state and reads null after ResetForTests until the
// next call.
const std::shared_ptr<Texture>& Empty() {
    State& s = S();
    if (s.EmptyCard != nullptr) {
        return s.EmptyCard;
    }
    constexpr int W = ThumbW;
    constexpr int H = ThumbH;
    constexpr Color Ink{0.55f, 0.5f, 0.42f, 1.0f};
    std::vector<Color> px(static_cast<size_t>(W * H));
    auto toward = [](Color c, Color to, float t) {
        return Color{c.R + (to.R - c.R) * t, c.G + (to.G - c.G) * t, c.B + (to.B - c.B) * t, 1.0f};
    };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // A slight vertical shading, from 0.94 in the bottom row to almost 1 in the top row.
            const float k = 0.94f + 0.06f * static_cast<float>(y) / 120.0f;
            Color c{0.9f * k, 0.87f * k, 0.78f * k, 1.0f};
            // The border is a rectangle inset by 6 pixels: 185 is 192 - 1 - 6 and 113 is 120 - 1 -
            // 6. These and the other coordinates below are fixed numbers, so they have to change
            // along with ThumbW and ThumbH.
            const bool onBorder =
                ((x == 6 || x == 185) && y >= 6 && y <= 113) || ((y == 6 || y == 113) && x >= 6 && x <= 185);
            // This makes dashes of five pixels: x + y from 10 to 14 is inked, 15 to 19 is left as
            // paper.
            if (onBorder && ((x + y) / 5) % 2 == 0) {
                c = Ink;
            }
            if (x == 96 && y >= 17 && y <= 103) {
                c = toward(c, Ink, 0.6f);
            }
            if ((y == 30 || y == 48 || y == 66) && x >= 107 && x <= 173) {
                c = toward(c, Ink, 0.5f);
            }
            // Row 0 is at the bottom, so rows 77 to 105 put the stamp box in the upper right
            // corner, above the three address lines.
            const bool onStampBox =
                ((x == 153 || x == 177) && y >= 77 && y <= 105) || ((y == 77 || y == 105) && x >= 153 && x <= 177);
            if (onStampBox) {
                c = Ink;
            }
            px[static_cast<size_t>(y) * W + static_cast<size_t>(x)] = c;
        }
    }
    s.EmptyCard = Upload(px, W, H, false, "postcard_empty");
    return s.EmptyCard;
}

// The match is exact; an unknown or empty rarity gets the grey at the end.
Color RarityColor(std::string_view rarity) {
    if (rarity == "epic") {
        return {0.98f, 0.76f, 0.26f, 1};
    }
    if (rarity == "rare") {
        return {0.68f, 0.48f, 0.98f, 1};
    }
    if (rarity == "notable") {
        return {0.36f, 0.64f, 0.98f, 1};
    }
    return {0.62f, 0.67f, 0.72f, 1};
}

// Each unsafe byte is replaced by one underscore, so "a/b:c" becomes "a_b_c". The extension is
// added by the caller.
std::string FileNameFor(std::string_view id) {
    if (id.empty()) {
        return "postcard";
    }
    std::string name(id);
    for (char& c : name) {
        if (IsUnsafeInName(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    // Tested after the replacement, on the name as it will be used: "con" becomes "_con", while
    // "con:" has already become "con_" and needs no prefix.
    if (IsDeviceName(name)) {
        name.insert(0, "_");
    }
    return name;
}

// Every step that throws a standard exception ends in the one handler below, so callers get an
// empty path instead of an exception. The file name is set only after the write has succeeded,
// which keeps both results empty or both filled.
std::string SavePngFullPath(const ArchivePostcardView& view, std::string_view theme, std::string& fileName) {
    fileName.clear();
    try {
        const std::filesystem::path folder = Folder();
        std::filesystem::create_directories(folder);
        const std::string name = FileNameFor(view.Id) + ".png";
        const std::filesystem::path path = folder / name;
        // The name holds no separator, so this only guards against a file system that reads it otherwise.
        if (path.parent_path() != folder) {
            throw std::runtime_error("the postcard id does not make a file name");
        }
        const std::shared_ptr<Texture> detail = Detail(view, theme);
        WriteFile(path, detail->EncodeToPng());
        fileName = name;
        return path.string();
    } catch (const std::exception& e) {
        Log::Warning(std::string("postcard PNG save failed: ") + e.what());
        fileName.clear();
        return "";
    }
}

// The paths are collected first and deleted afterwards, because it is unspecified whether a
// directory iterator notices entries removed during its walk. A missing folder counts as nothing
// to remove.
int RemovePartialFiles() {
    std::error_code error;
    const std::filesystem::path folder = Folder();
    if (!std::filesystem::is_directory(folder, error)) {
        return 0;
    }
    std::vector<std::filesystem::path> partial;
    // An error on opening or advancing ends the walk, and the files found up to then are still
    // removed.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() == PartSuffix && it->is_regular_file(error)) {
            partial.push_back(path);
        }
    }
    int removed = 0;
    for (const std::filesystem::path& path : partial) {
        // Remove returns false without an error when the file is already gone; that is neither
        // counted nor logged.
        if (std::filesystem::remove(path, error)) {
            ++removed;
        } else if (error) {
            Log::Warning("postcard partial file " + path.string() + " not removed: " + error.message());
        }
    }
    return removed;
}

std::string SavePng(const ArchivePostcardView& view, std::string_view theme) {
    std::string fileName;
    const std::string path = SavePngFullPath(view, theme, fileName);
    return path.empty() ? std::string() : fileName;
}

// The seed decides the whole scene, so any change to this text, including the repeated slug or the
// order of its parts, would give existing records a different picture.
uint32_t HashOf(const ArchivePostcardView& view) {
    const std::string text = view.Id + "|" + view.MapSlug + "|" + view.MapSlug + view.StampCode +
                             std::to_string(view.Placement) + std::to_string(view.ArgsKills);
    // The hash relies on unsigned arithmetic wrapping at 32 bits. Each step mixes in a whole
    // 16-bit unit, not a single byte.
    uint32_t hash = 2166136261u;
    auto mix = [&hash](uint32_t unit) {
        hash ^= unit;
        hash *= 16777619u;
    };
    for (size_t pos = 0; pos < text.size();) {
        const Utf16::Decoded d = Utf16::DecodeAt(text, pos);
        pos += d.Bytes;
        // A code point above 0xFFFF is mixed as its surrogate pair. For U+1F600 the offset is
        // 0xF600, which gives 0xD83D and then 0xDE00.
        if (d.CodePoint > 0xFFFF) {
            const uint32_t offset = static_cast<uint32_t>(d.CodePoint) - 0x10000u;
            mix(0xD800u + (offset >> 10u));
            mix(0xDC00u + (offset & 0x3FFu));
        } else {
            mix(static_cast<uint32_t>(d.CodePoint));
        }
    }
    return hash;
}

// Epic gets foil and a filled stamp, rare a paper stamp, and all others a postmark, so notable
// differs from the common look by border colour alone. The border is drawn last and covers
// whatever the foil left at the edge.
void Frame(std::span<Color> px, int w, int h, std::string_view rarity) {
    const Color c = RarityColor(rarity);
    const bool epic = rarity == "epic";
    const bool rare = rarity == "rare";
    if (epic) {
        Foil(px, w, h);
        Stamp(px, w, h, c, true);
    } else if (rare) {
        Stamp(px, w, h, c, false);
    } else {
        Postmark(px, w, h, PostmarkInk);
    }
    // At width 192 the border is 3 pixels, or 4 for epic and rare; at 384 it is 6 or 7.
    const int bw = std::max(w / 64, 2) + (epic || rare ? 1 : 0);
    const int mid = bw / 2;
    for (int y = 0; y < h; ++y) {
        // Row 0 is the bottom, so the upper half is the lighter one, as if lit from above.
        const float shade = y > h / 2 ? 1.08f : 0.88f;
        for (int x = 0; x < w; ++x) {
            const int e = std::min({x, y, w - 1 - x, h - 1 - y});
            Color& p = At(px, w, x, y);
            if (e < bw) {
                p = {c.R * shade, c.G * shade, c.B * shade, 1.0f};
                // Rare cards get a thin line inside the border, moved 45% of the way to white.
                if (rare && e == mid) {
                    p.R += (1.0f - c.R * shade) * 0.45f;
                    p.G += (1.0f - c.G * shade) * 0.45f;
                    p.B += (1.0f - c.B * shade) * 0.45f;
                }
            } else if (e == bw) {
                constexpr float Dark = 0.45f;
                p = {p.R * (1.0f - Dark), p.G * (1.0f - Dark), p.B * (1.0f - Dark), p.A + (1.0f - p.A) * Dark};
            }
        }
    }
}

void Foil(std::span<Color> px, int w, int h) {
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The value a is constant along lines that lean right as they rise, which slants both
            // bands. At width 192 the broad band, 0.42 plus or minus 0.13, covers about x = 56 to
            // 105 in the bottom row.
            const float a = (static_cast<float>(x) - 0.8f * static_cast<float>(y)) / fw;
            const float b1 = std::clamp(1.0f - std::abs(a - 0.42f) / 0.13f, 0.0f, 1.0f);
            const float b2 = std::clamp(1.0f - std::abs(a - 0.62f) / 0.04f, 0.0f, 1.0f);
            const float e = std::max(Smoothstep(b1), 0.6f * Smoothstep(b2));
            if (!(e > 0.0f)) {
                continue;
            }
            const float hue = std::clamp(Frac(0.3f * static_cast<float>(y) / fh + 2.0f * a), 0.0f, 1.0f);
            const Color f = Hsv(hue, 0.35f, 1.0f);
            // Even at the middle of the broad band the tint is 15% plus 0.06 of added light, so
            // the picture stays visible underneath.
            const float k = std::clamp(0.15f * e, 0.0f, 1.0f);
            Color& p = At(px, w, x, y);
            p = {p.R + (f.R - p.R) * k + 0.06f * e, p.G + (f.G - p.G) * k + 0.06f * e,
                 p.B + (f.B - p.B) * k + 0.06f * e, 1.0f};
        }
    }
}

// Draws a square stamp in the upper right corner. For a 192 x 120 card the size is 31 and the
// margin 6, so it starts at (155, 83) and stays clear of the 4 pixel border that Frame draws
// afterwards.
void Stamp(std::span<Color> px, int w, int h, Color tint, bool filled) {
    const int size = static_cast<int>(RoundHalfEven(0.26f * static_cast<float>(h)));
    if (size <= 0) {
        return;
    }
    const Color paper = filled ? Color{tint.R, tint.G, tint.B, 1} : StampPaper;
    const Color emblem = filled ? Color::White() : Color{tint.R * 0.85f, tint.G * 0.85f, tint.B * 0.85f, 1};
    // When filled, the paper already has the tint's colour, so this difference is zero and the
    // inner line two pixels from the edge disappears.
    const Color line{(tint.R - paper.R) * 0.6f, (tint.G - paper.G) * 0.6f, (tint.B - paper.B) * 0.6f, 0};
    const float pitch = std::max(static_cast<float>(size) / 9.0f, 2.0f);
    const int margin = std::max(w / 30, 5);
    const int x0 = w - size - margin;
    const int y0 = h - size - margin;
    const float fs = static_cast<float>(size);
    for (int i = 0; i < size; ++i) {
        for (int k = 0; k < size; ++k) {
            const int x = x0 + k;
            const int y = y0 + i;
            if (x < 0 || y < 0 || x >= w || y >= h) {
                continue;
            }
            const int e = std::min({k, i, size - 1 - k, size - 1 - i});
            // The perforation: along the outermost pixels, the first 45% of each pitch is skipped
            // and shows the card. At size 31 the pitch is 3.44, so positions 0 and 1 are holes, 2
            // and 3 are paper, and 4 is a hole again.
            if (e == 0) {
                float q = static_cast<float>(k > 0 && k < size - 1 ? k : i);
                q = std::clamp(q - pitch * std::floor(q / pitch), 0.0f, pitch);
                if (q < 0.45f * pitch) {
                    continue;
                }
            }
            const float u = (static_cast<float>(k) + 0.5f) / fs;
            // The flip makes v grow downward while the buffer's rows grow upward, which sets which
            // way up the star is tested.
            const float v = 1.0f - (static_cast<float>(i) + 0.5f) / fs;
            const float du = std::abs(u - 0.5f);
            // A hexagon outline: inside the one of radius 0.4 but outside the one of radius 0.33.
            // The half widths are those radii times 0.866, and 0.57735 is the slope of the slanted
            // sides.
            const float dv = std::abs(v - 0.5f);
            const bool ring =
                du <= 0.3464f && dv <= 0.4f - 0.57735f * du && !(dv <= 0.33f - 0.57735f * du && du <= 0.28578f);
            Color c = ArchiveTex::InStar(u, v, 0.5f, 0.5f, 0.24f, 0.11f, 5) || ring ? emblem : paper;
            if (e == 2) {
                c = {c.R + line.R, c.G + line.G, c.B + line.B, 1.0f};
            }
            c.A = 1.0f;
            At(px, w, x, y) = c;
        }
    }
}

// Draws a ring in the upper right corner with three wavy lines running left from it. At 192 x 120
// the radius is 15.6 and the centre is near (168, 96).
void Postmark(std::span<Color> px, int w, int h, Color ink) {
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const float r = 0.13f * fh;
    const float cx = fw - r - fw / 24.0f;
    const float cy = fh - r - fh / 14.0f;
    const float lw = std::max(fh / 120.0f, 1.0f);
    for (int y = static_cast<int>(std::floor(cy - r - 2)); y <= static_cast<int>(std::ceil(cy + r + 2)); ++y) {
        for (int x = static_cast<int>(std::floor(cx - 3.2f * r)); x <= static_cast<int>(std::ceil(cx + r + 2)); ++x) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            const float d = std::sqrt((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy));
            // With lw = 1 the ink is full up to half a pixel from the circle and fades to nothing
            // at one and a half.
            float a = std::clamp(lw - std::abs(d - r) + 0.5f, 0.0f, 1.0f);
            // The waves begin 1.2 radii left of the centre, so they do not run into the ring.
            if (fx < cx - 1.2f * r) {
                for (int k = -1; k <= 1; ++k) {
                    const float wave = cy + 0.45f * r * static_cast<float>(k) + 0.12f * r * std::sin(0.35f * fx);
                    // Taking the maximum, not a sum, keeps crossing strokes from getting darker
                    // than one stroke.
                    a = std::max(a, std::clamp(0.8f * lw - std::abs(fy - wave) + 0.5f, 0.0f, 1.0f));
                }
            }
            // Blend skips pixels outside the card, which lets the loops above run past its edges.
            PostcardBrush::Blend(px, w, h, x, y, ink, 0.4f * a);
        }
    }
}

void ResetForTests() {
    State& s = S();
    s.Cache.clear();
    s.Order.clear();
    s.EmptyCard.reset();
}

}  // namespace tarvik::PostcardArt
