#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "host/app/event.h"
#include "host/gui/gui_event.h"
#include "host/gui/gui_skin.h"
#include "host/gui/gui_style.h"
#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class GpuTexture;

/// How `Gui::DrawTexture` fits a texture into its rectangle.
enum class ScaleMode : std::uint8_t {
    StretchToFill,  // the whole texture over the whole rectangle
    ScaleAndCrop,   // fills the rectangle, the texture's excess cut off evenly on both sides
    ScaleToFit      // the whole texture inside the rectangle, its aspect kept, centred
};

/// The immediate-mode GUI. Code draws it from callbacks (`Gui::AddCallback`) that run once for every input
/// event of a frame and once more to repaint. Each call both draws its control (on repaint) and handles the
/// current event (otherwise), so the same code runs in every pass. Rectangles are GUI pixels with the origin
/// at the window's top-left corner and y down; nothing is laid out automatically.
///
/// Controls may be called only inside a callback (they throw std::logic_error elsewhere); the state
/// setters, focus and measuring work everywhere. Main thread only.
namespace Gui {

/// Registers a drawing callback. Callbacks with a lower depth get each input event first and paint last
/// (on top); equal depths run in the order of registration. The callback runs until the token is reset.
[[nodiscard]] Subscription AddCallback(int depth, std::function<void()> draw);

// ---- The current pass -----------------------------------------------------------------------------------

/// The event being handled; its type is `None` outside a callback.
[[nodiscard]] GuiEvent& Event();
[[nodiscard]] inline GuiEventType EventType() {
    return Event().Type;
}
[[nodiscard]] inline bool IsRepaint() {
    return Event().Type == GuiEventType::Repaint;
}
/// The pointer in the current coordinates (valid on repaint too).
[[nodiscard]] glm::vec2 PointerPosition();
/// Size of the screen in GUI pixels.
[[nodiscard]] glm::vec2 ScreenSize();

// ---- State, reset before each callback ---------------------------------------------------------------------

/// Multiplies everything drawn: text, markup colours, backgrounds and textures. White by default.
[[nodiscard]] Color Tint();
void SetTint(Color tint);
/// Disabled controls draw at half alpha and take no events. On by default.
[[nodiscard]] bool Enabled();
void SetEnabled(bool enabled);
/// The skin in force; the host's default skin after each reset.
[[nodiscard]] const GuiSkin& Skin();
/// Puts a skin in force; the GUI keeps it alive while it is. None restores the default skin.
void SetSkin(std::shared_ptr<const GuiSkin> skin);
/// Maps GUI coordinates to the screen (a 2D affine transform, y down). Identity by default.
[[nodiscard]] glm::mat3 Matrix();
void SetMatrix(const glm::mat3& matrix);
/// Turns everything drawn after by `degrees` (positive is clockwise on screen) about a pivot.
void RotateAroundPivot(float degrees, glm::vec2 pivot);
/// Scales everything drawn after about a pivot.
void ScaleAroundPivot(glm::vec2 scale, glm::vec2 pivot);

/// The system clipboard's text (empty when it holds none); password fields never copy into it.
[[nodiscard]] std::string Clipboard();
void SetClipboard(std::string_view text);

// ---- Controls ---------------------------------------------------------------------------------------------
// Labels, boxes and textures take no events. Buttons and sliders take the mouse and never keyboard focus.

void Label(const Rect& rect, std::string_view text);
void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
void Box(const Rect& rect, std::string_view text = {});
void Box(const Rect& rect, std::string_view text, const GuiStyle& style);
/// True once, when a press that began on this button ends on it. The first enabled button under the pointer in a
/// callback as the last repaint showed it takes the press (one that moves stays itself while label and size stay).
bool Button(const Rect& rect, std::string_view text);
bool Button(const Rect& rect, std::string_view text, const GuiStyle& style);
/// A button that draws nothing.
bool InvisibleButton(const Rect& rect);
/// The value dragged to, between `left` and `right` (either may be the larger). Returns `value` bit for bit
/// unless the slider is being pressed or dragged. The thumb is the skin's (or given) thumb style; it travels
/// inside the slider style's padding, and the slider's background is drawn over the whole rectangle (give the
/// slider a negative `Overflow` for a track thinner than the thumb).
float HorizontalSlider(const Rect& rect, float value, float left, float right);
float HorizontalSlider(const Rect& rect, float value, float left, float right, const GuiStyle& slider,
                       const GuiStyle& thumb);
/// A one-line text field editing `text` in place, at most `maxLength` characters (0: no limit). `name`
/// identifies it for keyboard focus, which a click or `FocusField` gives it. True when the text changed.
bool TextField(const Rect& rect, std::string& text, std::string_view name, int maxLength = 0);
bool TextField(const Rect& rect, std::string& text, std::string_view name, int maxLength, const GuiStyle& style);
/// As `TextField`, showing a bullet for each character, and never copying or cutting to the clipboard.
bool PasswordField(const Rect& rect, std::string& text, std::string_view name, int maxLength = 0);
bool PasswordField(const Rect& rect, std::string& text, std::string_view name, int maxLength, const GuiStyle& style);

/// Starts a vertical scroll view showing `contentHeight` pixels of content through `view`, scrolled down by
/// `scroll`; returns the scroll after the wheel or the bar moved it (clamped to the content). Until
/// `EndScrollView`, coordinates are relative to the content's top-left, drawing is clipped to the view and
/// the pointer is shifted alike. A bar of the skin's vertical scrollbar width shows when the content is taller
/// than the view, and takes its width from the content's.
[[nodiscard]] float BeginScrollView(const Rect& view, float scroll, float contentHeight);
void EndScrollView();
/// Width left for content inside a scroll view of that width and content height.
[[nodiscard]] float ScrollViewContentWidth(const Rect& view, float contentHeight);
/// Until `PopId`, the controls drawn are told apart from those drawn under another key, wherever they stand: a
/// panel that takes another's place (the next card of a sequence) draws under its own key, so that a press the
/// player aimed at the old panel's button does not reach the new one's, however alike the two are.
void PushId(std::uint64_t key);
void PopId();

// ---- Drawing ----------------------------------------------------------------------------------------------

void DrawTexture(const Rect& rect, const GpuTexture& texture, ScaleMode mode = ScaleMode::StretchToFill);
/// A part of a texture: `uv` in texture coordinates, (0, 0) at the bottom-left and (1, 1) at the top-right.
/// Beyond 0..1 the texture repeats when its wrap mode is `Repeat`.
void DrawTextureWithTexCoords(const Rect& rect, const GpuTexture& texture, const Rect& uv);
/// A rectangle with corners rounded by `radius` pixels: filled, or an outline `outline` pixels wide.
void DrawRoundedRect(const Rect& rect, Color color, float radius, float outline = 0);

// ---- Keyboard focus ---------------------------------------------------------------------------------------

/// The name of the field with keyboard focus; empty when none.
[[nodiscard]] std::string_view FocusedField();
/// Gives focus to the field of that name (empty: to none). A field that is not drawn in a repaint loses it.
void FocusField(std::string_view name);
/// The input method's composition being typed into the focused field (shown there, not yet in its text).
[[nodiscard]] std::string_view Composition();

}  // namespace Gui
}  // namespace tarvik
