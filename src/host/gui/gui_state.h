#pragma once

// The GUI's process-wide state, shared by the files that make up the GUI; not for callers.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>

#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_event.h"
#include "host/gui/gui_skin.h"
#include "host/gui/rect.h"

namespace tarvik {

class TextLayout;

namespace GuiDetail {

/// Ids of controls: the same control gets the same id from frame to frame, whatever other controls appear.
enum class ControlKind : std::uint8_t { Button, Slider, Field, ScrollBar };

struct Scope {
    glm::vec2 Offset{0.0f};  // content origin in the callback's coordinates
    Rect Clip;
    std::uint64_t Salt = 0;
};

/// A control as drawn in a repaint, for the passes of the next frame to recognise.
struct ShownControl {
    std::uint64_t Key = 0;    // callback, scope, kind and the caller's own key
    std::uint64_t Label = 0;  // hash of what it reads
    Rect Area;                // in the callback's local coordinates
    std::uint64_t Id = 0;
    std::uint32_t Order = 0;  // drawing order
};

/// A control as the current pass knows it.
struct Control {
    std::uint64_t Id = 0;
    bool Seen = false;  // the last repaint showed it (or its callback drew no control then)
    Rect Last;          // where the player saw it: a press there reaches it
};

struct Callback {
    std::uint64_t Id = 0;
    int Depth = 0;
    std::shared_ptr<const std::function<void()>> Draw;  // shared, so running one copies no closure
};

struct State {
    // The pass.
    GuiEvent* Event = nullptr;
    GuiEvent NoEvent;
    glm::vec2 Pointer{0.0f};  // GUI space, before matrix and scopes
    glm::vec2 Screen{0.0f};
    std::uint64_t CallbackId = 0;
    bool InPass = false;

    // Reset before each callback.
    Color Tint = Color::White();
    bool Enabled = true;
    std::shared_ptr<const GuiSkin> Skin;
    glm::mat3 Matrix{1.0f};
    glm::mat3 Inverse{1.0f};
    std::array<Scope, 16> Scopes{};
    int ScopeDepth = 0;
    std::array<std::uint64_t, 512> SeenIds{};  // open addressing; 0 is empty
    std::uint32_t SeenCount = 0;

    // Across passes.
    std::uint64_t Active = 0;  // the control holding the pointer
    Rect ActiveArea;           // where it stood as the press took it, in its callback's local coordinates
    // The controls of the last repaint, by key and then drawing order, and those of the one under way. A press
    // reaches only a control that the player saw: one that appears within a frame (a panel that replaced another in
    // an earlier pass) takes none.
    std::vector<ShownControl> Shown;
    std::vector<ShownControl> Showing;
    // The callbacks that drew controls in those repaints.
    std::vector<std::uint64_t> ShownCallbacks;
    std::vector<std::uint64_t> ShowingCallbacks;
    float DragOffset = 0;
    std::string Focus;
    std::uint64_t FocusId = 0;  // the field that owns the caret below
    bool FocusDrawn = false;
    std::uint32_t Caret = 0;
    std::uint32_t Anchor = 0;
    float FieldScroll = 0;
    std::string FieldText;  // the focused field's text as last seen, to notice the caller rewriting it
    std::string Composition;
    glm::vec2 CaretScreen{0.0f};
    std::string Clipboard;

    std::vector<Callback> Callbacks;  // by depth, then registration
    std::uint64_t NextCallbackId = 0;
    GuiDrawList Draw;
};

State& Get();

/// Throws std::logic_error outside a callback.
void RequirePass(const char* what);
/// The current scope (the callback's own when no scroll view is open).
[[nodiscard]] const Scope& Top();
/// Local coordinates of a GUI-space point, and back.
[[nodiscard]] glm::vec2 ToLocal(glm::vec2 gui);
[[nodiscard]] glm::vec2 ToGui(glm::vec2 local);
/// Whether the pointer is over a rectangle in local coordinates and inside the clip.
[[nodiscard]] bool PointerOver(const Rect& rect);
/// Brings the event's position up to date after the matrix or scope changed.
void SyncEvent();
/// Recognises a control among those of the last repaint, by what it is rather than exactly where: one drawn at the
/// same rectangle, else one of the same label and size that overlaps where it was (it slid, or follows a point of
/// the world). Others coming and going change nothing. `key` is the caller's name for it (a field's), which alone
/// tells it apart. A control not recognised gets a fresh id and counts as unseen, unless its callback drew no
/// control in the last repaint (one just added).
[[nodiscard]] Control Identify(ControlKind kind, const Rect& rect, std::uint64_t label, std::uint64_t key = 0);
/// A left press of an enabled control over `area` (the part of its `rect` that takes presses) as the player last saw
/// it: true when the control takes it (it becomes the active one and the event is used). A press over a control the
/// player never saw is used up, so that nothing under it takes it either.
[[nodiscard]] bool TakePress(const Control& control, const Rect& rect, const Rect& area);
/// Whether a release ends the active control's press on it: over it now, where it was last seen, or where the press
/// took it (a control that moved on from under a still finger).
[[nodiscard]] bool ReleasedOn(const Control& control, const Rect& rect);
[[nodiscard]] std::uint64_t Hash(std::string_view text);
void PushScope(const Scope& scope);
void PopScope();

/// Drawing helpers in local coordinates; they apply tint, the disabled alpha and the clip.
[[nodiscard]] Color Shade(Color color);
void SyncDrawTransform();
void DrawBackground(const Rect& rect, const GuiStyle& style, const GuiStyleState& state);
/// Text inside `content` by the style's alignment, returning the origin used (local coordinates).
glm::vec2 DrawText(const Rect& content, std::string_view text, const GuiStyle& style, Color color,
                   const TextLayout* laid = nullptr);
void DrawStyled(const Rect& rect, std::string_view text, const GuiStyle& style, const GuiStyleState& state);
[[nodiscard]] const TextLayout& Layout(std::string_view text, const GuiStyle& style, float wrapWidth, bool rich);
[[nodiscard]] glm::vec2 AlignedOrigin(const Rect& content, const GuiStyle& style, glm::vec2 size);
[[nodiscard]] Rect Inset(const Rect& rect, const RectOffset& offset);
[[nodiscard]] Rect Outset(const Rect& rect, const RectOffset& offset);

}  // namespace GuiDetail
}  // namespace tarvik
