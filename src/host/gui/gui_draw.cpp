/*
 * Turns GUI styles, text and textures into quads on the shared state's draw list. Labels and boxes
 * check for a pass, then on repaint go through DrawStyled, which paints the background first and
 * the text over it; the texture and rounded-rectangle calls add their quad directly. Colours go
 * through Shade on the way, which applies the tint and the disabled look. Drawing and measuring
 * fetch text from one layout cache, so both work from the same metrics.
 */
#include <cmath>

#include "host/gui/gui.h"
#include "host/gui/gui_state.h"
#include "host/render/gpu/gpu_state.h"
#include "host/render/gpu/texture.h"
#include "host/text/font.h"
#include "host/text/glyph_atlas.h"
#include "host/text/text_layout.h"

namespace tarvik {
namespace GuiDetail {
namespace {

// Share of the spare space to leave before the content, 0, 0.5 or 1 on each axis. Anchor value 5
// gives column 2 and row 1, so {1, 0.5}; the arithmetic depends on the enum's order.
glm::vec2 AnchorFactors(TextAnchor anchor) {
    // Anchors run in rows of three: upper, middle, lower; left, centre, right within each.
    const int index = static_cast<int>(anchor);
    const int column = index % 3;
    const int row = index / 3;
    return {static_cast<float>(column) * 0.5f, static_cast<float>(row) * 0.5f};
}

// Ignores the translation in m[2] and compares exactly, so any shift passes while the slightest
// scale or turn fails.
bool TranslationOnly(const glm::mat3& m) {
    return m[0][0] == 1.0f && m[1][1] == 1.0f && m[0][1] == 0.0f && m[1][0] == 0.0f;
}

// The GL name of a texture, captured now: it may be destroyed before the GUI is drawn. Without a GL
// context (tests with no window) there is nothing to draw into, and no name.
std::uint32_t NameOf(const GpuTexture& texture) {
    return gpu::HasContext() ? texture.NativeHandle() : 0;
}

// Corners keep their size, edges stretch along one axis and the middle along both. Borders are
// texels, drawn at one GUI unit each if there is room.
void NineSlice(const Rect& rect, const GpuTexture& texture, const RectOffset& border, Color color) {
    State& s = Get();
    const std::uint32_t name = NameOf(texture);
    const Rect r = rect.Normalized();
    const float tw = static_cast<float>(std::max(1, texture.Width()));
    const float th = static_cast<float>(std::max(1, texture.Height()));
    float left = static_cast<float>(std::max(0, border.Left));
    float right = static_cast<float>(std::max(0, border.Right));
    float top = static_cast<float>(std::max(0, border.Top));
    float bottom = static_cast<float>(std::max(0, border.Bottom));
    if (left + right <= 0 && top + bottom <= 0) {
        s.Draw.AddImage(r, name, {0, 1}, {1, 0}, color);
        return;
    }
    // A control smaller than its borders shrinks them evenly.
    const float sx = left + right > r.Width ? r.Width / (left + right) : 1.0f;
    // Along either axis, borders of 10 and 10 in a length of 15 scale by 0.75, which puts the cuts
    // at 0, 7.5, 7.5 and 15 and leaves the middle empty; the draw list drops empty cells.
    const float sy = top + bottom > r.Height ? r.Height / (top + bottom) : 1.0f;
    const float xs[4] = {r.X, r.X + left * sx, r.X + r.Width - right * sx, r.X + r.Width};
    const float ys[4] = {r.Y, r.Y + top * sy, r.Y + r.Height - bottom * sy, r.Y + r.Height};
    // Uses the unscaled borders, so a shrunken corner still shows its whole part of the image.
    // Borders of 10 in a texture 40 wide give u of 0, 0.25, 0.75 and 1.
    const float us[4] = {0, left / tw, 1 - right / tw, 1};
    const float vs[4] = {1, 1 - top / th, bottom / th, 0};  // textures have row 0 at the bottom
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            s.Draw.AddImage(part, name, {us[col], vs[row]}, {us[col + 1], vs[row + 1]}, color);
        }
    }
}

GuiStyle MakeStyle(const char* name, TextAnchor alignment, int padding) {
    GuiStyle style;
    style.Name = name;
    style.Alignment = alignment;
    style.Padding = RectOffset::All(padding);
    return style;
}

void States(GuiStyle& style, Color normal, Color hover, Color active, Color focused) {
    style.Normal.BackgroundColor = normal;
    style.Hover.BackgroundColor = hover;
    style.Active.BackgroundColor = active;
    style.Focused.BackgroundColor = focused;
}

}  // namespace

// Apply this once per colour, as a second call would multiply the tint in again. Alpha 0.8 with a
// tint alpha of 1 becomes 0.4 while the GUI is disabled.
Color Shade(Color color) {
    State& s = Get();
    Color c = color * s.Tint;
    if (!s.Enabled) {
        c.A *= 0.5f;
    }
    return c;
}

Rect Inset(const Rect& rect, const RectOffset& offset) {
    Rect r = rect.Normalized();
    return Rect{r.X + static_cast<float>(offset.Left), r.Y + static_cast<float>(offset.Top),
                r.Width - static_cast<float>(offset.Horizontal()), r.Height - static_cast<float>(offset.Vertical())};
}

Rect Outset(const Rect& rect, const RectOffset& offset) {
    Rect r = rect.Normalized();
    return Rect{r.X - static_cast<float>(offset.Left), r.Y - static_cast<float>(offset.Top),
                r.Width + static_cast<float>(offset.Horizontal()), r.Height + static_cast<float>(offset.Vertical())};
}

// A wrap width of 0 means no wrapping. Colour and alignment are not part of the format because
// DrawText applies them afterwards.
const TextLayout& Layout(std::string_view text, const GuiStyle& style, float wrapWidth, bool rich) {
    TextFormat format{&style.ResolvedFont(), style.PixelSize(), style.Bold, rich, wrapWidth};
    return TextLayoutCache::Get().Layout(text, format);
}

// Text 40 wide, centred in content 100 wide at x 10, starts at 10 + 60 * 0.5 = 40. Text larger
// than the content makes the spare room negative and, when centred, sticks out on both sides.
glm::vec2 AlignedOrigin(const Rect& content, const GuiStyle& style, glm::vec2 size) {
    glm::vec2 f = AnchorFactors(style.Alignment);
    return {content.X + (content.Width - size.x) * f.x, content.Y + (content.Height - size.y) * f.y};
}

// The image goes over the colour, so its transparent parts show the fill. Overflow widens only
// what is painted here; DrawStyled places the text from the original rectangle.
void DrawBackground(const Rect& rect, const GuiStyle& style, const GuiStyleState& state) {
    State& s = Get();
    const Rect area = Outset(rect, style.Overflow);
    if (state.BackgroundColor.A > 0) {
        s.Draw.AddFill(area, Shade(state.BackgroundColor));
    }
    if (state.Background) {
        NineSlice(area, *state.Background, style.Border, Shade(Color::White()));
    }
}

// Returns the snapped top-left of the text block, in the coordinates of content. A layout passed
// in laid is used as it is and must match the text and style; with null one is fetched here.
glm::vec2 DrawText(const Rect& content, std::string_view text, const GuiStyle& style, Color color,
                   const TextLayout* laid) {
    State& s = Get();
    const TextLayout& layout =
        laid != nullptr ? *laid : Layout(text, style, style.WordWrap ? content.Width : 0, style.RichText);
    glm::vec2 origin = AlignedOrigin(content, style, glm::vec2(layout.Width(), layout.Height()));
    // Glyphs land on whole screen pixels unless the matrix turns or scales them.
    origin = glm::round(origin);
    // Under a fractional shift a whole origin is not enough: if 10 maps to 10.4 on screen, adding
    // 10 - 10.4 = -0.4 brings it onto pixel 10.
    if (TranslationOnly(s.Matrix)) {
        glm::vec2 screen = ToGui(origin);
        origin += glm::round(screen) - screen;
    }
    const Scope saved = Top();
    if (style.Clipping) {
        Rect clip = content;
        // The clip carries the scope's offset, while content is relative to it: content at x 10
        // under an offset of 5 clips from 15.
        clip.X += saved.Offset.x;
        clip.Y += saved.Offset.y;
        Scope scope = saved;
        scope.Clip = clip;
        PushScope(scope);
    }
    const Color base = Shade(color);
    const float fx = AnchorFactors(style.Alignment).x;
    GlyphAtlas& atlas = GlyphAtlas::Get();
    (void)atlas;
    for (const TextLine& line : layout.Lines()) {
        const float shift = std::round((static_cast<float>(layout.Width() - line.Width)) * fx);
        for (int g = line.FirstGlyph; g < line.FirstGlyph + line.GlyphCount; ++g) {
            const LaidGlyph& glyph = layout.Glyphs()[static_cast<size_t>(g)];
            const GlyphImage& image = *glyph.Image;
            if (image.Width == 0) {
                continue;
            }
            Color c = base;
            // Markup replaces red, green and blue but keeps the caller's alpha. 0xFF8000 unpacks
            // to 1, 0.502 and 0. The unshaded alpha is used because Shade runs again on the new
            // colour.
            if (glyph.HasColour) {
                Color markup{static_cast<float>((glyph.Colour >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((glyph.Colour >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(glyph.Colour & 0xFF) / 255.0f, 1.0f};
                c = Shade(Color{markup.R, markup.G, markup.B, color.A});
            }
            Rect quad{origin.x + shift + static_cast<float>(glyph.X), origin.y + static_cast<float>(glyph.Y),
                      static_cast<float>(image.Width), static_cast<float>(image.Height)};
            // These coordinates are atlas texels, not 0 to 1; the renderer hands the page size to
            // the shader when it draws.
            s.Draw.AddGlyph(quad, image.Page, {static_cast<float>(image.X), static_cast<float>(image.Y)},
                            {static_cast<float>(image.X + image.Width), static_cast<float>(image.Y + image.Height)}, c);
        }
    }
    if (style.Clipping) {
        PopScope();
    }
    return origin;
}

void DrawStyled(const Rect& rect, std::string_view text, const GuiStyle& style, const GuiStyleState& state) {
    DrawBackground(rect, style, state);
    if (!text.empty()) {
        DrawText(Inset(rect, style.Padding), text, style, state.TextColor);
    }
}

}  // namespace GuiDetail

using GuiDetail::Get;

const Font& GuiStyle::ResolvedFont() const {
    if (Font) {
        return *Font;
    }
    const GuiSkin& skin = Gui::Skin();
    return skin.Font ? *skin.Font : *Font::SystemDefault();
}

// Measured without wrapping. A fixed size replaces the whole figure, padding included, and 0 means
// not fixed.
glm::vec2 GuiStyle::CalcSize(std::string_view text) const {
    const TextLayout& layout = GuiDetail::Layout(text, *this, 0, RichText);
    glm::vec2 size(static_cast<float>(layout.Width() + Padding.Horizontal()),
                   static_cast<float>(layout.Height() + Padding.Vertical()));
    if (FixedWidth != 0) {
        size.x = FixedWidth;
    }
    if (FixedHeight != 0) {
        size.y = FixedHeight;
    }
    return size;
}

float GuiStyle::CalcHeight(std::string_view text, float width) const {
    if (FixedHeight != 0) {
        return FixedHeight;
    }
    // At least 1, since 0 would switch wrapping off. A width of 100 with padding of 3 on each side
    // wraps at 94.
    const float wrap = WordWrap ? std::max(1.0f, width - static_cast<float>(Padding.Horizontal())) : 0.0f;
    const TextLayout& layout = GuiDetail::Layout(text, *this, wrap, RichText);
    return static_cast<float>(layout.Height() + Padding.Vertical());
}

const GuiSkin& GuiSkin::Default() {
    static const GuiSkin skin = [] {
        using GuiDetail::MakeStyle;
        using GuiDetail::States;
        GuiSkin s;
        s.Label = MakeStyle("label", TextAnchor::UpperLeft, 3);
        s.Box = MakeStyle("box", TextAnchor::UpperCenter, 3);
        s.Box.Normal.BackgroundColor = {0.1f, 0.1f, 0.12f, 0.85f};
        s.Button = MakeStyle("button", TextAnchor::MiddleCenter, 3);
        States(s.Button, {0.26f, 0.27f, 0.3f, 0.95f}, {0.34f, 0.36f, 0.4f, 1.0f}, {0.17f, 0.18f, 0.2f, 1.0f},
               {0.26f, 0.27f, 0.3f, 0.95f});
        s.TextField = MakeStyle("textfield", TextAnchor::MiddleLeft, 3);
        // Markup is off so that typed tags show as plain characters, and clipping keeps a long
        // entry inside the field.
        s.TextField.RichText = false;
        s.TextField.Clipping = true;
        States(s.TextField, {0.05f, 0.05f, 0.06f, 0.95f}, {0.08f, 0.08f, 0.1f, 0.95f}, {0.03f, 0.03f, 0.04f, 1.0f},
               {0.03f, 0.03f, 0.04f, 1.0f});
        s.HorizontalSlider = MakeStyle("horizontalslider", TextAnchor::MiddleLeft, 0);
        s.HorizontalSlider.Normal.BackgroundColor = {0.2f, 0.2f, 0.22f, 0.9f};
        s.HorizontalSliderThumb = MakeStyle("horizontalsliderthumb", TextAnchor::MiddleCenter, 0);
        s.HorizontalSliderThumb.FixedWidth = 12;
        States(s.HorizontalSliderThumb, {0.75f, 0.75f, 0.8f, 1.0f}, {0.9f, 0.9f, 0.95f, 1.0f}, {1, 1, 1, 1},
               {0.75f, 0.75f, 0.8f, 1.0f});
        s.VerticalScrollbar = MakeStyle("verticalscrollbar", TextAnchor::UpperLeft, 0);
        s.VerticalScrollbar.FixedWidth = 12;
        s.VerticalScrollbar.Normal.BackgroundColor = {0.12f, 0.12f, 0.14f, 0.8f};
        s.VerticalScrollbarThumb = MakeStyle("verticalscrollbarthumb", TextAnchor::UpperLeft, 0);
        States(s.VerticalScrollbarThumb, {0.5f, 0.5f, 0.55f, 0.9f}, {0.62f, 0.62f, 0.68f, 1.0f},
               {0.75f, 0.75f, 0.8f, 1.0f}, {0.5f, 0.5f, 0.55f, 0.9f});
        return s;
    }();
    return skin;
}

void Gui::Label(const Rect& rect, std::string_view text) {
    Label(rect, text, Skin().Label);
}

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    // Checked before the repaint test, so that it also runs on input passes.
    GuiDetail::RequirePass("Gui::Label");
    if (IsRepaint()) {
        GuiDetail::DrawStyled(rect, text, style, style.Normal);
    }
}

void Gui::Box(const Rect& rect, std::string_view text) {
    Box(rect, text, Skin().Box);
}

void Gui::Box(const Rect& rect, std::string_view text, const GuiStyle& style) {
    GuiDetail::RequirePass("Gui::Box");
    if (IsRepaint()) {
        GuiDetail::DrawStyled(rect, text, style, style.Normal);
    }
}

void Gui::DrawTexture(const Rect& rect, const GpuTexture& texture, ScaleMode mode) {
    GuiDetail::RequirePass("Gui::DrawTexture");
    if (!IsRepaint()) {
        return;
    }
    Rect r = rect.Normalized();
    glm::vec2 uv0(0, 1);
    glm::vec2 uv1(1, 0);
    const float aspect = static_cast<float>(texture.Width()) / static_cast<float>(std::max(1, texture.Height()));
    const float boxAspect = r.Height > 0 ? r.Width / r.Height : 0;
    if (mode == ScaleMode::ScaleToFit && boxAspect > 0) {
        // A box of 200 by 100 and a square texture: 2 > 1, so the width becomes 100 and x moves by
        // 50 to centre it.
        if (boxAspect > aspect) {
            const float w = r.Height * aspect;
            r.X += (r.Width - w) * 0.5f;
            r.Width = w;
        } else {
            const float h = r.Width / aspect;
            r.Y += (r.Height - h) * 0.5f;
            r.Height = h;
        }
    } else if (mode == ScaleMode::ScaleAndCrop && boxAspect > 0) {
        if (boxAspect > aspect) {
            // For a square texture in a box of 200 by 100, visible is 0.5 and v runs from 0.75 at
            // the top to 0.25 at the bottom, showing the middle half.
            const float visible = aspect / boxAspect;  // of the texture's height
            uv0.y = 0.5f + visible * 0.5f;
            uv1.y = 0.5f - visible * 0.5f;
        } else {
            const float visible = boxAspect / aspect;
            uv0.x = 0.5f - visible * 0.5f;
            uv1.x = 0.5f + visible * 0.5f;
        }
    }
    Get().Draw.AddImage(r, GuiDetail::NameOf(texture), uv0, uv1, GuiDetail::Shade(Color::White()));
}

// The uv rectangle starts at the texture's bottom-left, so its far edge in y goes to the top
// corner. The target rectangle is not normalised: a negative extent mirrors the image in the draw
// list.
void Gui::DrawTextureWithTexCoords(const Rect& rect, const GpuTexture& texture, const Rect& uv) {
    GuiDetail::RequirePass("Gui::DrawTextureWithTexCoords");
    if (IsRepaint()) {
        Get().Draw.AddImage(rect, GuiDetail::NameOf(texture), {uv.X, uv.Y + uv.Height}, {uv.X + uv.Width, uv.Y},
                            GuiDetail::Shade(Color::White()));
    }
}

void Gui::DrawRoundedRect(const Rect& rect, Color color, float radius, float outline) {
    GuiDetail::RequirePass("Gui::DrawRoundedRect");
    if (IsRepaint()) {
        Get().Draw.AddRounded(rect, GuiDetail::Shade(color), radius, outline);
    }
}

}  // namespace tarvik
