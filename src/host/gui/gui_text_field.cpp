/*
 * Runs one-line text and password fields in an immediate-mode GUI: a call handles the current
 * event for one field, edits the caller's string in place and reports whether it changed. The
 * public overloads pack their arguments into a `Field` and hand it to `DoField`, which identifies
 * the control, brings the caret up to date and branches on the event type. Key presses go through
 * `EditKey` to `Insert` or `DeleteSelection`; a repaint scrolls and draws. Caret, anchor, scroll
 * and last-seen text are shared GUI state that belongs to the focused field alone. Offsets count
 * bytes of the real text, and passwords convert them to bullets and back.
 */
#include <utf8proc.h>

#include <algorithm>
#include <cmath>

#include "host/gui/gui.h"
#include "host/gui/gui_state.h"
#include "host/text/text_layout.h"

namespace tarvik {
namespace {

using GuiDetail::ControlKind;
using GuiDetail::Get;

// Three bytes in UTF-8. `ToShown` and `FromShown` multiply and divide by this size, so it must
// stay a single repeated unit.
constexpr std::string_view Bullet = "\u2022";

// ---- Text editing helpers, on byte offsets that always sit on character boundaries -----------------------

uint32_t Boundary(const std::string& text, uint32_t offset) {
    offset = std::min<uint32_t>(offset, static_cast<uint32_t>(text.size()));
    // Bytes of the form 10xxxxxx continue a character, so the offset backs up to the lead byte: in
    // "é" (C3 A9) offset 1 becomes 0. The end of the text is already a boundary.
    while (offset > 0 && offset < text.size() && (static_cast<uint8_t>(text[offset]) & 0xC0) == 0x80) {
        --offset;
    }
    return offset;
}

// Steps over one code point, so a combining accent takes a step of its own. At the end it stays
// put, which is how Delete notices that there is nothing to remove.
uint32_t Next(const std::string& text, uint32_t offset) {
    if (offset >= text.size()) {
        return static_cast<uint32_t>(text.size());
    }
    ++offset;
    while (offset < text.size() && (static_cast<uint8_t>(text[offset]) & 0xC0) == 0x80) {
        ++offset;
    }
    return offset;
}

// The mirror of `Next`: it steps back at least one byte, then on to the lead byte. At 0 it stays
// put, which Backspace relies on.
uint32_t Previous(const std::string& text, uint32_t offset) {
    if (offset == 0) {
        return 0;
    }
    --offset;
    while (offset > 0 && (static_cast<uint8_t>(text[offset]) & 0xC0) == 0x80) {
        --offset;
    }
    return offset;
}

// Counts code points by skipping continuation bytes: "aé" is three bytes but counts 2. `MaxLength`
// and the number of bullets are both measured in this unit.
int CountCharacters(std::string_view text) {
    int count = 0;
    for (char c : text) {
        if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// Only printable characters go into a one-line field: no line breaks, tabs or other controls.
bool Typeable(char32_t c) {
    // Surrogates and values above 0x10FFFF are refused along with the controls, since they have no
    // valid UTF-8 form.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        return false;
    }
    return true;
}

// Four bytes hold the longest UTF-8 sequence. A length of 0 appends nothing.
void AppendUtf8(std::string& out, char32_t c) {
    utf8proc_uint8_t buffer[4];
    utf8proc_ssize_t length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(std::max<utf8proc_ssize_t>(0, length)));
}

// The printable characters of pasted text, as many as fit.
std::string Sanitize(std::string_view text, int room) {
    std::string out;
    size_t at = 0;
    // A negative `room` means no limit: it only moves further from 0, so the loop runs to the end
    // of the text.
    while (at < text.size() && room != 0) {
        utf8proc_int32_t code = 0;
        utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()) + at,
                                                   static_cast<utf8proc_ssize_t>(text.size() - at), &code);
        // Malformed input is skipped one byte at a time, so decoding picks up again at the next
        // valid character.
        if (length <= 0) {
            at += 1;
            continue;
        }
        at += static_cast<size_t>(length);
        // Only accepted characters use up room: with room 2, "a\nbc" gives "ab".
        if (Typeable(static_cast<char32_t>(code))) {
            AppendUtf8(out, static_cast<char32_t>(code));
            --room;
        }
    }
    return out;
}

// The arguments of one call. It holds references and a view, so it must not outlive that call.
struct Field {
    const Rect& Area;
    std::string& Text;
    std::string_view Name;
    int MaxLength;
    const GuiStyle& Style;
    bool Password;
};

// What the field shows: the text, or a bullet per character; and the caret's offset in it.
const std::string& Shown(const Field& field, std::string& scratch) {
    if (!field.Password) {
        return field.Text;
    }
    // For a password the result refers to `scratch`, so the next call with the same buffer
    // overwrites it.
    scratch.clear();
    for (int i = CountCharacters(field.Text); i > 0; --i) {
        scratch += Bullet;
    }
    return scratch;
}

// Counts the characters before the offset and gives each one bullet: in "né" the end is byte 3,
// two characters, so 6 in the bullets. The offset must not lie beyond the text, or `substr`
// throws.
uint32_t ToShown(const Field& field, uint32_t offset) {
    if (!field.Password) {
        return offset;
    }
    return static_cast<uint32_t>(CountCharacters(std::string_view(field.Text).substr(0, offset)) * Bullet.size());
}

// The inverse of `ToShown`: whole bullets become steps of `Next`. A shown offset of 6 is two
// steps, which in "né" lands on byte 3.
uint32_t FromShown(const Field& field, uint32_t shown) {
    if (!field.Password) {
        return shown;
    }
    uint32_t offset = 0;
    for (uint32_t n = shown / static_cast<uint32_t>(Bullet.size()); n > 0; --n) {
        offset = Next(field.Text, offset);
    }
    return offset;
}

// The caret may lie on either side of the anchor, hence the min and max. Both end where the
// removed text began, so neither points past the shortened string.
void DeleteSelection(GuiDetail::State& s, std::string& text) {
    const uint32_t from = std::min(s.Caret, s.Anchor);
    const uint32_t to = std::max(s.Caret, s.Anchor);
    text.erase(from, to - from);
    s.Caret = from;
    s.Anchor = from;
}

bool Insert(GuiDetail::State& s, const Field& field, std::string_view piece) {
    std::string& text = field.Text;
    const bool selection = s.Caret != s.Anchor;
    if (selection) {
        DeleteSelection(s, text);
    }
    // Counted after the selection is gone, so replacing text works in a full field: with a limit
    // of 5, "hello" with "ll" selected leaves 3 characters and room for 2. A text already over the
    // limit gives 0 rather than a negative number, which would mean no limit.
    const int room = field.MaxLength > 0 ? std::max(0, field.MaxLength - CountCharacters(text)) : -1;
    std::string clean = Sanitize(piece, room);
    text.insert(s.Caret, clean);
    s.Caret += static_cast<uint32_t>(clean.size());
    s.Anchor = s.Caret;
    // Removing the selection is a change in itself, even when nothing of the piece could be
    // inserted.
    return selection || !clean.empty();
}

// Keys for the focused field; true when the text changed.
bool EditKey(GuiDetail::State& s, const Field& field, GuiEvent& event) {
    std::string& text = field.Text;
    const bool hasSelection = s.Caret != s.Anchor;
    // With Shift the anchor stays behind, so the selection stretches to the new caret; without it
    // the selection collapses.
    auto move = [&](uint32_t to) {
        s.Caret = to;
        if (!event.Shift) {
            s.Anchor = to;
        }
        event.Use();
    };
    // Control with a key not listed here falls through to the switch below, so Control+Left still
    // moves the caret.
    if (event.Control && event.KeyCode != Key::None) {
        switch (event.KeyCode) {
            case Key::A:
                s.Anchor = 0;
                s.Caret = static_cast<uint32_t>(text.size());
                event.Use();
                return false;
            case Key::C:
            case Key::X: {
                event.Use();
                // A password never reaches the clipboard, and cutting one deletes nothing. The
                // event is used up all the same.
                if (!hasSelection || field.Password) {
                    return false;
                }
                const uint32_t from = std::min(s.Caret, s.Anchor);
                Gui::SetClipboard(std::string_view(text).substr(from, std::max(s.Caret, s.Anchor) - from));
                if (event.KeyCode == Key::X) {
                    DeleteSelection(s, text);
                    return true;
                }
                return false;
            }
            case Key::V:
                event.Use();
                return Insert(s, field, Gui::Clipboard());
            default:
                break;
        }
    }
    switch (event.KeyCode) {
        case Key::Left:
            // A plain arrow first collapses a selection to its edge instead of moving by a
            // character: with bytes 2 to 5 selected, Left goes to 2 and Right to 5, whichever end
            // the caret is at.
            move(hasSelection && !event.Shift ? std::min(s.Caret, s.Anchor) : Previous(text, s.Caret));
            return false;
        case Key::Right:
            move(hasSelection && !event.Shift ? std::max(s.Caret, s.Anchor) : Next(text, s.Caret));
            return false;
        case Key::Home:
        // With a single line, Up and Down act as Home and End.
        case Key::Up:
            move(0);
            return false;
        case Key::End:
        case Key::Down:
            move(static_cast<uint32_t>(text.size()));
            return false;
        case Key::Backspace:
            event.Use();
            if (!hasSelection) {
                // Selects the character before the caret so that the deletion below serves both
                // cases. At the start of the text the two offsets stay equal and nothing changes.
                s.Anchor = Previous(text, s.Caret);
            }
            if (s.Caret == s.Anchor) {
                return false;
            }
            DeleteSelection(s, text);
            return true;
        case Key::Delete:
            event.Use();
            if (!hasSelection) {
                s.Anchor = Next(text, s.Caret);
            }
            if (s.Caret == s.Anchor) {
                return false;
            }
            DeleteSelection(s, text);
            return true;
        default:
            break;
    }
    // Reached only by keys that the switch above did not handle. Control is excluded so that an
    // unhandled shortcut does not type its letter.
    if (event.Character != 0 && !event.Control && Typeable(event.Character)) {
        std::string piece;
        AppendUtf8(piece, event.Character);
        event.Use();
        return Insert(s, field, piece);
    }
    return false;
}

bool DoField(const Field& field) {
    GuiDetail::RequirePass(field.Password ? "Gui::PasswordField" : "Gui::TextField");
    GuiDetail::State& s = Get();
    GuiEvent& event = Gui::Event();
    // The field is known by its name, not by its text, so typing does not change its id. Setting
    // the lowest bit keeps the key from being 0, the default for controls without one.
    const GuiDetail::Control control =
        GuiDetail::Identify(ControlKind::Field, field.Area, 0, GuiDetail::Hash(field.Name) | 1);
    const std::uint64_t id = control.Id;
    // A field with an empty name never counts as focused. The value is taken before the event is
    // handled, so it stays false during the press that gives focus.
    const bool focused = !s.Focus.empty() && s.Focus == field.Name;
    std::string& text = field.Text;
    if (focused) {
        if (s.FocusId != id) {
            // Focus given by name, or another field had the caret: start at the end.
            s.FocusId = id;
            s.Caret = static_cast<uint32_t>(text.size());
            s.Anchor = s.Caret;
            s.FieldScroll = 0;
            s.FieldText = text;
        } else if (s.FieldText != text) {
            // The caller rewrote the text: keep the caret where it was, as far as the text still reaches.
            s.Caret = Boundary(text, s.Caret);
            // The anchor needs the same clamp as the caret: if the text shrinks to "abc", an
            // offset of 8 becomes 3.
            s.Anchor = Boundary(text, s.Anchor);
            s.FieldText = text;
        }
    }
    const Rect content = GuiDetail::Inset(field.Area, field.Style.Padding);
    // Reused from call to call, so that a steady frame allocates nothing.
    static std::string scratch;
    // Adding the scroll turns a position on screen into one in the whole text: content at 10,
    // pointer at 35 and scroll 100 give 125. The hit is found in what is shown, then converted to
    // the real text.
    auto offsetAtPointer = [&]() {
        const TextLayout& layout = GuiDetail::Layout(Shown(field, scratch), field.Style, 0, false);
        const float x = event.Position.x - content.X + s.FieldScroll;
        return Boundary(text, FromShown(field, layout.OffsetAt(0, x)));
    };
    bool changed = false;
    switch (event.Type) {
        case GuiEventType::MouseDown:
            if (GuiDetail::TakePress(control, field.Area, field.Area)) {
                Gui::FocusField(field.Name);
                // Claiming the caret here keeps the next call from treating the focus as new and
                // sending the caret to the end. The scroll must be reset before `offsetAtPointer`
                // runs, since that adds it.
                if (s.FocusId != id) {
                    s.FocusId = id;
                    s.FieldScroll = 0;
                    s.FieldText = text;
                }
                s.Caret = offsetAtPointer();
                if (!event.Shift) {
                    s.Anchor = s.Caret;
                }
            }
            break;
        case GuiEventType::MouseDrag:
            // The anchor stays where the press put it, so dragging selects, even with the pointer
            // outside the field. If focus has gone elsewhere meanwhile, the drag is used up
            // without moving the caret.
            if (s.Active == id) {
                if (focused) {
                    s.Caret = offsetAtPointer();
                }
                event.Use();
            }
            break;
        case GuiEventType::MouseUp:
            if (s.Active == id) {
                s.Active = 0;
                event.Use();
            }
            break;
        case GuiEventType::KeyDown:
            if (focused && Gui::Enabled()) {
                changed = EditKey(s, field, event);
                // Records the field's own edit, so that the next call does not take it for a
                // rewrite by the caller.
                s.FieldText = text;
            }
            break;
        case GuiEventType::Repaint: {
            if (focused) {
                s.FocusDrawn = true;
            }
            const bool hover = Gui::Enabled() && GuiDetail::PointerOver(field.Area);
            const GuiStyleState& look = focused ? field.Style.Focused : hover ? field.Style.Hover : field.Style.Normal;
            GuiDetail::DrawBackground(field.Area, field.Style, look);
            const std::string& shown = Shown(field, scratch);
            std::string_view composition = focused ? std::string_view(s.Composition) : std::string_view();
            static std::string hiddenComposition;
            if (field.Password && !composition.empty()) {
                // A password being composed shows as bullets too.
                hiddenComposition.clear();
                for (int i = CountCharacters(composition); i > 0; --i) {
                    hiddenComposition += Bullet;
                }
                composition = hiddenComposition;
            }
            // The caret in bytes of the shown string, since the composition is inserted there and
            // the layout is measured on it.
            const uint32_t caretShown = focused ? ToShown(field, s.Caret) : 0;
            // The composition shows at the caret, as if typed, until the input method commits it.
            static std::string withComposition;
            const std::string* drawn = &shown;
            if (!composition.empty()) {
                // Works on a copy, because `shown` is the caller's own string unless the field is
                // a password.
                withComposition = shown;
                withComposition.insert(caretShown, composition);
                drawn = &withComposition;
            }
            const TextLayout& layout = GuiDetail::Layout(*drawn, field.Style, 0, false);
            // Keep the caret in view.
            const float caretX =
                static_cast<float>(layout.CaretX(caretShown + static_cast<uint32_t>(composition.size())));
            if (focused) {
                // Keeps one pixel for the caret itself: with a width of 100 and the caret at 130,
                // the scroll becomes 31 and the caret lands on pixel 99.
                if (caretX - s.FieldScroll > content.Width - 1) {
                    s.FieldScroll = caretX - content.Width + 1;
                }
                if (caretX - s.FieldScroll < 0) {
                    s.FieldScroll = caretX;
                }
                // Pulls the view back when the text gets shorter, so no needless gap is left on
                // the right: at width 100, a text cut to 80 allows no scroll at all.
                s.FieldScroll = std::clamp(s.FieldScroll, 0.0f,
                                           std::max(0.0f, static_cast<float>(layout.Width()) - content.Width + 1));
            }
            // The stored scroll is the focused field's; the others show their text from its start.
            const float scroll = focused ? s.FieldScroll : 0.0f;
            GuiStyle clipped = field.Style;
            clipped.Clipping = true;
            clipped.WordWrap = false;
            Rect textArea = content;
            textArea.X -= scroll;
            textArea.Width = std::max(content.Width, static_cast<float>(layout.Width()));
            // The anchors are numbered in rows of three from left to right, so dividing by 3 and
            // multiplying back gives the left one of the same row: `MiddleRight` is 5, which
            // becomes 3, `MiddleLeft`.
            if (scroll > 0 || layout.Width() > content.Width) {
                // Scrolled text is anchored on the left, whatever the style's alignment.
                clipped.Alignment = static_cast<TextAnchor>(static_cast<int>(field.Style.Alignment) / 3 * 3);
            }
            // Clip to the content, but lay out in the scrolled area.
            const GuiDetail::Scope saved = GuiDetail::Top();
            GuiDetail::Scope clip = saved;
            // The clip is in the callback's coordinates, so the scope's offset is added to the
            // local rectangle. The offset itself is kept, and local drawing goes on unchanged.
            clip.Clip = Rect{content.X + saved.Offset.x, content.Y + saved.Offset.y, content.Width, content.Height};
            GuiDetail::PushScope(clip);
            GuiStyle plain = clipped;
            // The pushed scope does the cutting, at the visible content rather than at the wider,
            // scrolled `textArea`.
            plain.Clipping = false;
            // Worked out ahead of `DrawText`, because the selection has to be added first to lie
            // behind the letters.
            const glm::vec2 origin =
                GuiDetail::AlignedOrigin(textArea, plain, glm::vec2(layout.Width(), layout.Height()));
            const float lineHeight = static_cast<float>(layout.Height());
            if (focused && s.Caret != s.Anchor) {
                const float a = static_cast<float>(layout.CaretX(ToShown(field, std::min(s.Caret, s.Anchor))));
                const float b = static_cast<float>(layout.CaretX(ToShown(field, std::max(s.Caret, s.Anchor))));
                s.Draw.AddFill(Rect{std::round(origin.x) + a, std::round(origin.y), b - a, lineHeight},
                               GuiDetail::Shade(Gui::Skin().SelectionColor));
            }
            GuiDetail::DrawText(textArea, *drawn, plain, look.TextColor, &layout);
            if (focused) {
                const float x0 = std::round(origin.x);
                const float y0 = std::round(origin.y);
                // Underlines the text being composed: `caretShown` is where it starts, and
                // `caretX` already lies past its end.
                if (!composition.empty()) {
                    const float from = static_cast<float>(layout.CaretX(caretShown));
                    s.Draw.AddFill(Rect{x0 + from, y0 + lineHeight - 1, caretX - from, 1},
                                   GuiDetail::Shade(look.TextColor));
                }
                s.Draw.AddFill(Rect{x0 + caretX, y0, 1, lineHeight}, GuiDetail::Shade(Gui::Skin().CursorColor));
                // The foot of the caret, converted from local coordinates to GUI space.
                s.CaretScreen = GuiDetail::ToGui(glm::vec2(x0 + caretX, y0 + lineHeight));
            }
            // Balances the `PushScope` above; a way out of this case added between the two would
            // leave the clip in force.
            GuiDetail::PopScope();
            break;
        }
        default:
            break;
    }
    // True only for edits made by a key; focus, caret and selection changes report false.
    return changed;
}

}  // namespace

// Takes the style from the skin in force. `maxLength` counts characters, and 0 or less sets no
// limit.
bool Gui::TextField(const Rect& rect, std::string& text, std::string_view name, int maxLength) {
    return TextField(rect, text, name, maxLength, Skin().TextField);
}

bool Gui::TextField(const Rect& rect, std::string& text, std::string_view name, int maxLength, const GuiStyle& style) {
    return DoField(Field{rect, text, name, maxLength, style, false});
}

// Shares the skin's text field style, so both kinds of field look alike.
bool Gui::PasswordField(const Rect& rect, std::string& text, std::string_view name, int maxLength) {
    return PasswordField(rect, text, name, maxLength, Skin().TextField);
}

bool Gui::PasswordField(const Rect& rect, std::string& text, std::string_view name, int maxLength,
                        const GuiStyle& style) {
    // `text` holds the real characters; the flag affects what is drawn and measured, and bars
    // copying and cutting.
    return DoField(Field{rect, text, name, maxLength, style, true});
}

}  // namespace tarvik
