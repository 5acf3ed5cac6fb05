/*
 * Draws the chat lines in two forms: a scrollable history box, and a short stack of recent lines
 * that fade with age while the input is closed. Both take their lines from CollectLines, which
 * puts the stored messages first and temporary lines for unsent items after them, and both hand
 * each line to DrawLine. Presses, drags and the menu are handled inside the same drawing calls,
 * from the current GUI event. The scroll position, the follow-the-bottom flag and the held press
 * live in the panel between frames.
 */
#include <algorithm>
#include <cmath>

#include "client/app/chat/chat_line_format.h"
#include "client/app/chat/chat_panel.h"
#include "client/app/chat/chat_texts.h"
#include "client/app/screens/controls_guide.h"
#include "client/services/online/chat/chat_client.h"
#include "client/ui/kit/ui_skin.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

/// Pixels, at the skin's scale: around the lines, between lines, after a name, the history's scroll bar.
constexpr int LinePadding = 6;
constexpr int LineSpacing = 2;
constexpr int NameGap = 4;
constexpr int ScrollbarWidth = 14;
/// A view this close to the bottom follows new lines.
constexpr int FollowSlack = 4;
/// A fading line this faint is not drawn.
constexpr float InvisibleAlpha = 0.01f;

// Scales the colour's own alpha instead of replacing it: 0.6 drawn at 0.5 ends at 0.3.
Color WithAlpha(Color c, float alpha) {
    c.A *= alpha;
    return c;
}

/// The game's skin with the scroll bar of the history's width.
const std::shared_ptr<const GuiSkin>& NarrowScrollSkin(int width) {
    // The copy is kept between calls and rebuilt only when the base skin's generation or the width
    // changes, so an ordinary frame copies no skin.
    static std::shared_ptr<const GuiSkin> skin;
    static std::uint64_t generation = 0;
    static int builtWidth = -1;
    if (!skin || generation != UiSkin::Generation() || builtWidth != width) {
        GuiSkin copy = *UiSkin::Skin();
        copy.VerticalScrollbar.FixedWidth = static_cast<float>(width);
        // A thumb without a fixed width keeps it that way; only a set width is brought in line
        // with the bar.
        if (copy.VerticalScrollbarThumb.FixedWidth > 0.0f) {
            copy.VerticalScrollbarThumb.FixedWidth = static_cast<float>(width);
        }
        skin = std::make_shared<const GuiSkin>(std::move(copy));
        generation = UiSkin::Generation();
        builtWidth = width;
    }
    return skin;
}

}  // namespace

// Refills _lines and returns a reference to it, so the next call overwrites the list an earlier
// caller still refers to.
const std::vector<std::shared_ptr<ChatMessage>>& ChatPanel::CollectLines() {
    _lines = _chat->Store.Visible();
    const std::vector<ChatOutbox::ItemPtr>& pending = _chat->Pending();
    if (pending.empty()) {
        // The temporary lines are dropped only here, once nothing is pending; until then the map
        // may hold lines of items that have already left the queue.
        _pendingLines.clear();
        return _lines;
    }
    for (const ChatOutbox::ItemPtr& item : pending) {
        // The same line object is reused for as long as its item is pending. A new one on each
        // pass would get a fresh ReceivedAt, and the line would never fade in DrawRecent.
        auto found = _pendingLines.find(item);
        if (found == _pendingLines.end()) {
            auto line = std::make_shared<ChatMessage>();
            line->Kind = std::string(item->PresetId ? ChatClientWire::KindQuick : ChatClientWire::KindText);
            line->Channel = item->Channel;
            line->SenderId = _chat->MyUserId();
            // No preset id on the sending line: its text carries the mark.
            line->Text =
                (item->PresetId ? ChatTexts::Preset(*item->PresetId, item->Text) : item->Text) + ChatTexts::Sending();
            line->ReceivedAt = Now();
            found = _pendingLines.emplace(item, std::move(line)).first;
        }
        _lines.push_back(found->second);
    }
    return _lines;
}

// Lays out time, name and body from left to right, with the body taking what is left up to the
// rect's right edge. The name's rect doubles as the area that reacts to presses.
void ChatPanel::DrawLine(const Rect& rect, const std::shared_ptr<ChatMessage>& m, bool mine, float alpha, bool withTime,
                         bool interactive) {
    const ChatLineFormat::LineTexts& texts = ChatLineFormat::TextsOf(m, mine);
    // The tint is shared GUI state, so it is saved here and put back after the last label.
    const Color before = Gui::Tint();
    float cx = rect.X;
    if (withTime && !texts.Time.empty()) {
        Gui::SetTint(WithAlpha(Color::White(), alpha));
        Gui::Label(Rect{cx, rect.Y, texts.TimeWidth, rect.Height}, texts.Time, ChatLineFormat::Meta());
        cx += texts.TimeWidth;
    }
    const Rect nameRect{cx, rect.Y, texts.NameWidth, rect.Height};
    Gui::SetTint(WithAlpha(ChatLineFormat::NameColor(*m, mine), alpha));
    Gui::Label(nameRect, texts.Name, ChatLineFormat::Name());
    cx += texts.NameWidth + static_cast<float>(UiSkin::Px(NameGap));
    Gui::SetTint(WithAlpha(ChatLineFormat::BodyColor(*m), alpha));
    Gui::Label(Rect{cx, rect.Y, rect.XMax() - cx, rect.Height}, texts.Body, ChatLineFormat::Line());
    Gui::SetTint(before);
    // The menu is offered only for another player's message that has an id and is not a system
    // line.
    if (interactive && !mine && m->Id && !m->IsSystem()) {
        NamePress(nameRect, m);
    }
}

// A right click opens the menu at once; any other button starts a long press on this line. The
// method runs for each interactive line drawn, so the comparison with _pressed lets only the held
// line finish or cancel its press.
void ChatPanel::NamePress(const Rect& nameRect, const std::shared_ptr<ChatMessage>& m) {
    GuiEvent& e = Gui::Event();
    if (_pointerOnLayer) {
        return;
    }
    if (e.Type == GuiEventType::MouseDown && nameRect.Contains(e.Position)) {
        if (e.Button == PointerButton::Right) {
            ShowMenu(m);
        } else {
            _pressed = m;
            _pressedAt = Now();
            _pressDrag = 0.0f;
        }
        e.Use();
        return;
    }
    if (_pressed != m) {
        return;
    }
    // A release cancels the press wherever the pointer is. The delay is checked while painting, so
    // a pointer held still needs no further event of its own to open the menu.
    if (e.Type == GuiEventType::MouseUp) {
        _pressed.reset();
    } else if (e.Type == GuiEventType::Repaint && Now() - _pressedAt >= LongPressSeconds) {
        _pressed.reset();
        ShowMenu(m);
    }
}

// Scrolls by a left-button drag over the lines; the strip at the right edge is left to the scroll
// bar.
void ChatPanel::DragScroll(const Rect& inner, float scrollbar, float maxScroll) {
    GuiEvent& e = Gui::Event();
    if (e.Type != GuiEventType::MouseDrag || e.Button != PointerButton::Left || !inner.Contains(e.Position) ||
        e.Position.x >= inner.XMax() - scrollbar) {
        return;
    }
    // Travel adds up regardless of direction: 3 to the right and 2 back make 5. Past the slop the
    // long press is given up, even when there is nothing to scroll.
    _pressDrag += std::fabs(e.Delta.x) + std::fabs(e.Delta.y);
    if (_pressDrag > static_cast<float>(UiSkin::Px(LongPressSlop))) {
        _pressed.reset();
    }
    if (maxScroll > 0.0f) {
        // Following must end here, or DrawHistory would put _scroll back to the bottom right after
        // this call. The content moves with the pointer: at 50, a delta of 20 leads to 30.
        _stickBottom = false;
        _scroll = std::clamp(_scroll - e.Delta.y, 0.0f, maxScroll);
        e.Use();
    }
}

void ChatPanel::DrawHistory(float x, float y, float w, float h) {
    const std::vector<std::shared_ptr<ChatMessage>>& lines = CollectLines();
    const Rect box = UiSkin::R(x, y, w, h);
    Gui::Box(box, {}, *UiSkin::Styles().Panel);
    const float p = static_cast<float>(UiSkin::Px(LinePadding));
    const int scrollbarPx = UiSkin::Px(ScrollbarWidth);
    const float s = static_cast<float>(scrollbarPx);
    const Rect inner{box.X + p, box.Y + p, box.Width - 2.0f * p, box.Height - 2.0f * p};
    // Both loops below measure with this width, so the total height and the row positions agree.
    // With a bar of 14 and a padding of 6, an inner width of 300 leaves 280.
    const float lw = inner.Width - s - p;
    const float spacing = static_cast<float>(UiSkin::Px(LineSpacing));

    if (lines.empty()) {
        GuiStyle meta = ChatLineFormat::Meta();
        meta.WordWrap = true;
        // The hint follows the controls in use: a player who picks up a pad or a mouse mid-match sees it change.
        const Texts& words = Words();
        const std::string& empty = !TextInputSupported()          ? words.EmptyWeb
                                   : ControlsGuide::PreferTouch() ? words.Empty
                                                                  : words.EmptyKeys;
        Gui::Label(inner, empty, meta);
        return;
    }

    float total = 0.0f;
    for (const std::shared_ptr<ChatMessage>& m : lines) {
        total += ChatLineFormat::Height(m, _chat->Store.IsMine(*m), true, lw) + spacing;
    }
    // Zero when all lines fit; a total of 500 in a view of 200 gives 300.
    const float maxScroll = std::max(0.0f, total - inner.Height);
    DragScroll(inner, s, maxScroll);
    // Done before drawing, so a line that has just arrived is in view in the same pass. The clamp
    // after it covers content that has become shorter.
    if (_stickBottom) {
        _scroll = maxScroll;
    }
    _scroll = std::clamp(_scroll, 0.0f, maxScroll);

    const std::shared_ptr<const GuiSkin>& skin = UiSkin::Skin();
    Gui::SetSkin(NarrowScrollSkin(scrollbarPx));
    const float before = _scroll;
    _scroll = Gui::BeginScrollView(inner, _scroll, total);
    float at = 0.0f;
    for (const std::shared_ptr<ChatMessage>& m : lines) {
        const bool mine = _chat->Store.IsMine(*m);
        const float lh = ChatLineFormat::Height(m, mine, true, lw);
        // Lines out of view are skipped but still advance the position. With _scroll at 100 and a
        // height of 200, a line of 20 at 80 is still drawn, while one at 301 is not.
        if (at + lh >= _scroll && at <= _scroll + inner.Height) {
            const Rect r{0.0f, at, lw, lh};
            if (m->IsTeam()) {
                Gui::DrawTexture(r, *UiSkin::Tex(ChatLineFormat::TeamBack));
            }
            DrawLine(r, m, mine, 1.0f, true, true);
        }
        at += lh + spacing;
    }
    Gui::EndScrollView();
    Gui::SetSkin(skin);
    // The wheel or the bar moved the view, or the frame was painted: follow new lines only from the bottom.
    if (Gui::IsRepaint() || _scroll != before) {
        // With maxScroll at 300 and a slack of 4, the view follows from 296 on. If everything
        // fits, maxScroll is 0 and the view counts as being at the bottom.
        _stickBottom = _scroll >= maxScroll - static_cast<float>(UiSkin::Px(FollowSlack));
    }
}

// Stacks lines upwards from the bottom, newest first, and returns the upper edge of the stack,
// converted from pixels back to the units of the arguments.
float ChatPanel::DrawRecent(float x, float bottom, float w) {
    const std::vector<std::shared_ptr<ChatMessage>>& lines = CollectLines();
    const float scale = UiSkin::Scale();
    const Rect origin = UiSkin::V(x, bottom, w, 0.0f);
    const float topPx = UiSkin::V(x, Top, w, 0.0f).Y;
    const float safeY = UiSkin::Safe().Y;
    const float inset = static_cast<float>(UiSkin::Px(LinePadding));
    const float spacing = static_cast<float>(UiSkin::Px(LineSpacing));
    const float lw = scale * w - 2.0f * inset;
    const float now = Now();
    float y = origin.Y;
    int shown = 0;
    for (auto it = lines.rbegin(); it != lines.rend() && shown < CollapsedLines; ++it) {
        const std::shared_ptr<ChatMessage>& m = *it;
        float alpha = 1.0f;
        if (!InputOpen) {
            // Stays at 1 or more until the line's age reaches FadeAfter, then falls evenly to 0
            // over FadeTime; halfway through it is 0.5. The cap below keeps younger lines at full
            // alpha.
            const float c = 1.0f - (now - m->ReceivedAt - FadeAfter) / FadeTime;
            if (c < 0.0f) {
                // The walk goes from new to old, so the first faded line ends it; the lines before
                // it are taken to be at least as old.
                break;
            }
            alpha = std::min(1.0f, c);
            if (alpha <= InvisibleAlpha) {
                break;
            }
        }
        const bool mine = _chat->Store.IsMine(*m);
        const float h = ChatLineFormat::Height(m, mine, false, lw);
        // Checked before drawing, so no line crosses the top limit. A line too tall to fit ends
        // the stack, even if a shorter one comes before it.
        if (y - h - spacing < topPx) {
            break;
        }
        y -= h + spacing;
        const Rect r{origin.X, y, scale * w, h + spacing};
        if (InputOpen) {
            UiSkin::R(x, (y - safeY) / scale, w, (h + spacing) / scale);
        }
        const Color before = Gui::Tint();
        Gui::SetTint(WithAlpha(before, alpha));
        Gui::DrawTexture(r, *UiSkin::Tex(m->IsTeam() ? ChatLineFormat::TeamBack : ChatLineFormat::LineBack));
        Gui::SetTint(before);
        // The time is left out here, which matches the false given to Height above. Names react to
        // presses only while the input is open.
        DrawLine(Rect{r.X + inset, r.Y + static_cast<float>(UiSkin::Px(1)), lw, h}, m, mine, alpha, false, InputOpen);
        ++shown;
    }
    return (y - safeY) / scale;
}

}  // namespace tarvik
