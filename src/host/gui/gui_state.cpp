#include "host/gui/gui_state.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>

#include "host/app/frame.h"
#include "host/app/log.h"
#include "host/app/window.h"
#include "host/gui/gui.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_runner.h"
#include "host/input/input.h"
#include "host/render/gpu/graphics.h"
#include "host/text/text_layout.h"

namespace tarvik {
namespace GuiDetail {
namespace {

constexpr float Unbounded = 1e9f;

Rect Everything() {
    return Rect{-Unbounded, -Unbounded, 2 * Unbounded, 2 * Unbounded};
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash * 0xBF58476D1CE4E5B9ull;
}

std::uint64_t Bits(float value) {
    // Ids follow where a control is drawn; -0 and 0 are the same place.
    std::uint32_t bits = 0;
    float v = value == 0.0f ? 0.0f : value;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.XMin(), b.XMin());
    float y0 = std::max(a.YMin(), b.YMin());
    float x1 = std::min(a.XMax(), b.XMax());
    float y1 = std::min(a.YMax(), b.YMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void ResetCallbackState(State& s) {
    s.Tint = Color::White();
    s.Enabled = true;
    s.Skin.reset();
    s.Matrix = glm::mat3(1.0f);
    s.Inverse = glm::mat3(1.0f);
    s.ScopeDepth = 0;
    s.Scopes[0] = Scope{glm::vec2(0.0f), Everything(), 0};
    s.SeenIds.fill(0);
    s.SeenCount = 0;
}

GuiEvent ToGuiEvent(const InputEvent& input) {
    GuiEvent event;
    event.Shift = input.Shift;
    event.Control = input.Control;
    event.Alt = input.Alt;
    event.Button = input.Button;
    event.Position = input.Position;
    switch (input.Kind) {
        case InputEventKind::KeyDown:
            // A key carries only a control character (line feed, tab, ...); printable ones arrive as text.
            event.Type = GuiEventType::KeyDown;
            event.KeyCode = input.KeyCode;
            event.Character = input.Character;
            break;
        case InputEventKind::Text:
            event.Type = GuiEventType::KeyDown;
            event.Character = input.Character;
            break;
        case InputEventKind::MouseDown:
            event.Type = GuiEventType::MouseDown;
            break;
        case InputEventKind::MouseUp:
            event.Type = GuiEventType::MouseUp;
            break;
        case InputEventKind::MouseDrag:
            event.Type = GuiEventType::MouseDrag;
            event.Delta = input.Delta;
            break;
        case InputEventKind::Wheel:
            event.Type = GuiEventType::Wheel;
            event.Delta = input.Delta;
            break;
        case InputEventKind::Composition:
            event.Type = GuiEventType::None;
            break;
    }
    return event;
}

void RunCallback(State& s, const Callback& callback, GuiEvent& event) {
    ResetCallbackState(s);
    s.CallbackId = callback.Id;
    s.Event = &event;
    s.InPass = true;
    SyncEvent();
    SyncDrawTransform();
    Log::Guarded(*callback.Draw);
    s.InPass = false;
    s.Event = nullptr;
    ResetCallbackState(s);
}

// Runs the callbacks in the given order; they may add or remove callbacks while running.
template <class Order>
void RunPass(State& s, GuiEvent& event, Order order) {
    // Ids rather than positions: the list may change under a running callback.
    std::array<std::uint64_t, 64> fixed{};
    std::vector<std::uint64_t> many;
    const size_t count = s.Callbacks.size();
    std::span<std::uint64_t> ids;
    if (count <= fixed.size()) {
        ids = std::span<std::uint64_t>(fixed.data(), count);
    } else {
        many.resize(count);
        ids = many;
    }
    for (size_t i = 0; i < count; ++i) {
        ids[i] = s.Callbacks[order(i, count)].Id;
    }
    for (std::uint64_t id : ids) {
        auto it = std::find_if(s.Callbacks.begin(), s.Callbacks.end(), [&](const Callback& c) { return c.Id == id; });
        if (it != s.Callbacks.end()) {
            // A copy: the callback may remove itself.
            Callback running = *it;
            RunCallback(s, running, event);
        }
    }
}

Subscription& FrameHook() {
    static Subscription hook;
    return hook;
}

// The frame's GUI stage: the window's events, then the repaint, then the quads on screen.
void RunFromWindow() {
    Window* window = Window::Main();
    State& s = Get();
    glm::vec2 screen = s.Screen;
    if (window != nullptr) {
        screen = glm::vec2(window->Size());
    } else if (Graphics::HasContext()) {
        screen = glm::vec2(Graphics::ScreenWidth(), Graphics::ScreenHeight());
    }
    glm::vec2 pointer = Input::PointerPosition();
    pointer.y = screen.y - pointer.y;
    GuiRunner::RunFrame(Input::Events(), pointer, screen, Input::Composition());
    if (Graphics::HasContext()) {
        GuiRenderer::Draw(s.Draw, screen);
    }
    if (window != nullptr) {
        // The input method's window follows the caret while a field is being typed in.
        static bool textInput = false;
        static glm::ivec2 caret{0};
        const glm::ivec2 caretNow(GuiRunner::CaretPosition());
        if (GuiRunner::WantsTextInput() != textInput || (textInput && caretNow != caret)) {
            textInput = GuiRunner::WantsTextInput();
            caret = caretNow;
            window->SetTextInput(textInput, caret);
        }
    }
}

struct ListenerList : EventDetail::Listeners {
    void Remove(std::uint64_t id) override {
        std::erase_if(Get().Callbacks, [id](const Callback& c) { return c.Id == id; });
    }
};

std::shared_ptr<ListenerList>& Listeners() {
    static auto listeners = std::make_shared<ListenerList>();
    return listeners;
}

}  // namespace

State& Get() {
    static State state;
    return state;
}

void RequirePass(const char* what) {
    if (!Get().InPass) {
        throw std::logic_error(std::string(what) + " is drawn only inside a GUI callback");
    }
}

const Scope& Top() {
    State& s = Get();
    return s.Scopes[static_cast<size_t>(s.ScopeDepth)];
}

glm::vec2 ToLocal(glm::vec2 gui) {
    State& s = Get();
    glm::vec3 p = s.Inverse * glm::vec3(gui, 1.0f);
    return glm::vec2(p) - Top().Offset;
}

glm::vec2 ToGui(glm::vec2 local) {
    State& s = Get();
    glm::vec3 p = s.Matrix * glm::vec3(local + Top().Offset, 1.0f);
    return glm::vec2(p);
}

bool PointerOver(const Rect& rect) {
    State& s = Get();
    glm::vec2 local = ToLocal(s.Pointer);
    return rect.Contains(local) && Top().Clip.Contains(local + Top().Offset);
}

void SyncEvent() {
    State& s = Get();
    if (s.Event != nullptr) {
        s.Event->Position = ToLocal(s.Pointer);
    }
}

std::uint64_t Hash(std::string_view text) {
    std::uint64_t hash = 1469598103934665603ull;
    for (char c : text) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
    }
    return hash;
}

namespace {

// Ids taken in the current callback's pass: open addressing, 0 is empty. Past half full the table gives up and lets
// ids repeat; no callback draws hundreds of controls.
bool Taken(std::uint64_t id) {
    const State& s = Get();
    if (static_cast<std::size_t>(s.SeenCount) * 2 >= s.SeenIds.size()) {
        return false;
    }
    for (size_t slot = id % s.SeenIds.size(); s.SeenIds[slot] != 0; slot = (slot + 1) % s.SeenIds.size()) {
        if (s.SeenIds[slot] == id) {
            return true;
        }
    }
    return false;
}

void Take(std::uint64_t id) {
    State& s = Get();
    if (static_cast<std::size_t>(s.SeenCount) * 2 >= s.SeenIds.size() || Taken(id)) {
        return;
    }
    size_t slot = id % s.SeenIds.size();
    while (s.SeenIds[slot] != 0) {
        slot = (slot + 1) % s.SeenIds.size();
    }
    s.SeenIds[slot] = id;
    ++s.SeenCount;
}

// The controls of the last repaint under one key, in drawing order.
std::span<const ShownControl> Group(std::uint64_t key) {
    const State& s = Get();
    const auto first = std::lower_bound(s.Shown.begin(), s.Shown.end(), key,
                                        [](const ShownControl& c, std::uint64_t k) { return c.Key < k; });
    const auto last = std::find_if(first, s.Shown.end(), [key](const ShownControl& c) { return c.Key != key; });
    return {s.Shown.data() + (first - s.Shown.begin()), static_cast<size_t>(last - first)};
}

std::uint64_t FreshId(std::uint64_t key, const Rect& rect, bool named) {
    std::uint64_t id =
        named ? key : Mix(Mix(key, Bits(rect.X) << 32 | Bits(rect.Y)), Bits(rect.Width) << 32 | Bits(rect.Height));
    // Two controls drawn at the same place in one pass still get different ids, in drawing order. A newcomer never
    // gets the id of a control the player saw: one that has moved since it was first drawn here keeps it, even
    // when it is drawn later in the pass (it may be the one held down).
    const std::span<const ShownControl> group = Group(key);
    auto held = [group](std::uint64_t candidate) {
        return std::any_of(group.begin(), group.end(),
                           [candidate](const ShownControl& c) { return c.Id == candidate; });
    };
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::uint64_t candidate = id == 0 ? 1 : id;
        if (!Taken(candidate) && (named || !held(candidate))) {
            Take(candidate);
            return candidate;
        }
        id = Mix(id, 0x5EEDull);
    }
    return id;
}

bool SameSize(const Rect& a, const Rect& b) {
    return a.Width == b.Width && a.Height == b.Height;
}

float Distance2(const Rect& a, const Rect& b) {
    const float dx = (a.X + a.Width * 0.5f) - (b.X + b.Width * 0.5f);
    const float dy = (a.Y + a.Height * 0.5f) - (b.Y + b.Height * 0.5f);
    return dx * dx + dy * dy;
}

bool ByKey(const ShownControl& a, const ShownControl& b) {
    return a.Key != b.Key ? a.Key < b.Key : a.Order < b.Order;
}

// The control of the last repaint that this one is, among those of its key not yet taken in this pass.
const ShownControl* Recognise(std::uint64_t key, const Rect& rect, std::uint64_t label, bool named) {
    const std::span<const ShownControl> group = Group(key);
    const auto first = group.begin();
    const auto last = group.end();
    // Where it was: of controls drawn on top of each other, the one that reads the same, else the first.
    const ShownControl* match = nullptr;
    for (auto it = first; it != last; ++it) {
        if (it->Area == rect && !Taken(it->Id) && (match == nullptr || (match->Label != label && it->Label == label))) {
            match = &*it;
        }
    }
    if (match != nullptr) {
        return match;
    }
    // Moved: a named control is itself wherever it goes; another must read the same, keep its size and overlap where
    // it was, so that a panel put in another's place is not taken for it.
    float nearest = std::numeric_limits<float>::infinity();
    for (auto it = first; it != last; ++it) {
        const bool same = named || (it->Label == label && SameSize(it->Area, rect) && it->Area.Overlaps(rect));
        if (same && !Taken(it->Id) && Distance2(it->Area, rect) < nearest) {
            nearest = Distance2(it->Area, rect);
            match = &*it;
        }
    }
    return match;
}

}  // namespace

Control Identify(ControlKind kind, const Rect& rect, std::uint64_t label, std::uint64_t key) {
    State& s = Get();
    std::uint64_t k = Mix(Mix(s.CallbackId, Top().Salt), static_cast<std::uint64_t>(kind));
    if (key != 0) {
        k = Mix(k, key);
    }
    Control control;
    if (const ShownControl* shown = Recognise(k, rect, label, key != 0)) {
        Take(shown->Id);
        control = {shown->Id, true, shown->Area};
    } else {
        control.Id = FreshId(k, rect, key != 0);
        // A callback that drew no control last time (one just added) has shown nothing that a press could miss.
        control.Seen =
            std::find(s.ShownCallbacks.begin(), s.ShownCallbacks.end(), s.CallbackId) == s.ShownCallbacks.end();
        control.Last = rect;
    }
    if (s.Event != nullptr && s.Event->Type == GuiEventType::Repaint) {
        s.Showing.push_back({k, label, rect, control.Id, static_cast<std::uint32_t>(s.Showing.size())});
        if (s.ShowingCallbacks.empty() || s.ShowingCallbacks.back() != s.CallbackId) {
            s.ShowingCallbacks.push_back(s.CallbackId);
        }
    }
    return control;
}

namespace {

Rect WhereSeen(const Control& control, const Rect& rect, const Rect& area) {
    return Rect{area.X + control.Last.X - rect.X, area.Y + control.Last.Y - rect.Y, area.Width, area.Height};
}

}  // namespace

bool ReleasedOn(const Control& control, const Rect& rect) {
    return PointerOver(rect) || PointerOver(WhereSeen(control, rect, rect)) || PointerOver(Get().ActiveArea);
}

bool TakePress(const Control& control, const Rect& rect, const Rect& area) {
    State& s = Get();
    if (s.Event == nullptr || s.Event->Button != PointerButton::Left || !s.Enabled) {
        return false;
    }
    if (!control.Seen) {
        if (PointerOver(area)) {
            s.Event->Use();
        }
        return false;
    }
    // Where the player saw it, not where it has moved since: a control that slid under a still pointer leaves the
    // press to whatever the player saw there.
    const Rect then = WhereSeen(control, rect, area);
    if (!PointerOver(then)) {
        return false;
    }
    s.ActiveArea = then;
    s.Active = control.Id;
    s.Event->Use();
    return true;
}

void PushScope(const Scope& scope) {
    State& s = Get();
    if (s.ScopeDepth + 1 >= static_cast<int>(s.Scopes.size())) {
        throw std::logic_error("scroll views nest too deeply");
    }
    Scope next = scope;
    next.Clip = Intersect(Top().Clip, scope.Clip);
    s.Scopes[static_cast<size_t>(++s.ScopeDepth)] = next;
    SyncEvent();
    SyncDrawTransform();
}

void PopScope() {
    State& s = Get();
    if (s.ScopeDepth == 0) {
        throw std::logic_error("EndScrollView without BeginScrollView");
    }
    --s.ScopeDepth;
    SyncEvent();
    SyncDrawTransform();
}

void SyncDrawTransform() {
    State& s = Get();
    const Scope& top = Top();
    glm::mat3 translate(1.0f);
    translate[2] = glm::vec3(top.Offset, 1.0f);
    s.Draw.SetMatrix(s.Matrix * translate);
    bool clipped = top.Clip.Width < Unbounded;
    Rect local = top.Clip;
    local.X -= top.Offset.x;
    local.Y -= top.Offset.y;
    s.Draw.SetClip(local, clipped);
}

}  // namespace GuiDetail

using GuiDetail::Get;

Subscription Gui::AddCallback(int depth, std::function<void()> draw) {
    GuiDetail::State& s = Get();
    if (!GuiDetail::FrameHook().Active()) {
        GuiDetail::FrameHook() = FrameHooks::Add(FrameStage::Gui, GuiDetail::RunFromWindow);
    }
    std::uint64_t id = ++s.NextCallbackId;
    auto at = std::upper_bound(s.Callbacks.begin(), s.Callbacks.end(), depth,
                               [](int d, const GuiDetail::Callback& c) { return d < c.Depth; });
    s.Callbacks.insert(at,
                       GuiDetail::Callback{id, depth, std::make_shared<const std::function<void()>>(std::move(draw))});
    return Subscription(GuiDetail::Listeners(), id);
}

GuiEvent& Gui::Event() {
    GuiDetail::State& s = Get();
    if (s.Event == nullptr) {
        s.NoEvent = GuiEvent{};
        return s.NoEvent;
    }
    return *s.Event;
}

glm::vec2 Gui::PointerPosition() {
    return GuiDetail::ToLocal(Get().Pointer);
}
glm::vec2 Gui::ScreenSize() {
    return Get().Screen;
}
Color Gui::Tint() {
    return Get().Tint;
}
void Gui::SetTint(Color tint) {
    Get().Tint = tint;
}
bool Gui::Enabled() {
    return Get().Enabled;
}
void Gui::SetEnabled(bool enabled) {
    Get().Enabled = enabled;
}

const GuiSkin& Gui::Skin() {
    const auto& skin = Get().Skin;
    return skin ? *skin : GuiSkin::Default();
}

void Gui::SetSkin(std::shared_ptr<const GuiSkin> skin) {
    Get().Skin = std::move(skin);
}

glm::mat3 Gui::Matrix() {
    return Get().Matrix;
}

void Gui::SetMatrix(const glm::mat3& matrix) {
    GuiDetail::State& s = Get();
    const float det = glm::determinant(matrix);
    // A matrix that flattens everything cannot map the pointer back; nothing drawn under it is hit.
    s.Matrix = matrix;
    s.Inverse = std::abs(det) > 1e-12f ? glm::inverse(matrix) : glm::mat3(std::numeric_limits<float>::quiet_NaN());
    GuiDetail::SyncEvent();
    GuiDetail::SyncDrawTransform();
}

void Gui::RotateAroundPivot(float degrees, glm::vec2 pivot) {
    const float radians = degrees * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians);
    const float sn = std::sin(radians);
    // With y down, this turn is clockwise on screen for positive angles.
    glm::mat3 turn(glm::vec3(c, sn, 0), glm::vec3(-sn, c, 0), glm::vec3(0, 0, 1));
    glm::mat3 to(1.0f);
    to[2] = glm::vec3(pivot, 1.0f);
    glm::mat3 back(1.0f);
    back[2] = glm::vec3(-pivot, 1.0f);
    SetMatrix(to * turn * back * Matrix());
}

void Gui::ScaleAroundPivot(glm::vec2 scale, glm::vec2 pivot) {
    glm::mat3 grow(glm::vec3(scale.x, 0, 0), glm::vec3(0, scale.y, 0), glm::vec3(0, 0, 1));
    glm::mat3 to(1.0f);
    to[2] = glm::vec3(pivot, 1.0f);
    glm::mat3 back(1.0f);
    back[2] = glm::vec3(-pivot, 1.0f);
    SetMatrix(to * grow * back * Matrix());
}

std::string Gui::Clipboard() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        char* text = SDL_GetClipboardText();
        std::string result = text != nullptr ? text : "";
        SDL_free(text);
        return result;
    }
    return Get().Clipboard;
}

void Gui::SetClipboard(std::string_view text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        std::string copy(text);
        SDL_SetClipboardText(copy.c_str());
        return;
    }
    Get().Clipboard.assign(text);
}

std::string_view Gui::FocusedField() {
    return Get().Focus;
}

void Gui::FocusField(std::string_view name) {
    GuiDetail::State& s = Get();
    if (s.Focus != name) {
        s.Focus.assign(name);
        s.FocusId = 0;
    }
}

std::string_view Gui::Composition() {
    return Get().Focus.empty() ? std::string_view() : Get().Composition;
}

void GuiRunner::RunFrame(std::span<const InputEvent> events, glm::vec2 pointer, glm::vec2 screenSize,
                         std::string_view composition) {
    GuiDetail::State& s = Get();
    s.Screen = screenSize;
    if (s.Composition != composition) {
        s.Composition.assign(composition);
    }
    auto ascending = [](size_t i, size_t) { return i; };
    auto descending = [](size_t i, size_t count) { return count - 1 - i; };
    for (const InputEvent& input : events) {
        GuiEvent event = GuiDetail::ToGuiEvent(input);
        if (event.Type == GuiEventType::None) {
            continue;
        }
        if (event.IsMouse() || event.Type == GuiEventType::Wheel) {
            s.Pointer = input.Position;
        }
        const GuiEventType type = event.Type;
        GuiDetail::RunPass(s, event, ascending);
        if (type == GuiEventType::MouseDown && event.Type == GuiEventType::MouseDown) {
            // A press on nothing ends the editing; one that a button or slider took leaves the field focused.
            Gui::FocusField({});
        }
        if (type == GuiEventType::MouseUp) {
            // A press whose control was not drawn in this pass ends anyway.
            s.Active = 0;
        }
    }
    s.Pointer = pointer;
    GuiEvent repaint;
    repaint.Type = GuiEventType::Repaint;
    s.Draw.Clear();
    s.FocusDrawn = false;
    GuiDetail::RunPass(s, repaint, descending);
    // What the player now sees is what a press in the next frame can reach.
    std::sort(s.Showing.begin(), s.Showing.end(), GuiDetail::ByKey);
    s.Shown.swap(s.Showing);
    s.Showing.clear();
    s.ShownCallbacks.swap(s.ShowingCallbacks);
    s.ShowingCallbacks.clear();
    if (!s.Focus.empty() && !s.FocusDrawn) {
        s.Focus.clear();
        s.FocusId = 0;
    }
    TextLayoutCache::Get().EndFrame();
}

const GuiDrawList& GuiRunner::DrawList() {
    return Get().Draw;
}
bool GuiRunner::WantsTextInput() {
    return !Get().Focus.empty();
}
glm::vec2 GuiRunner::CaretPosition() {
    return Get().CaretScreen;
}

void GuiRunner::Reset() {
    GuiDetail::State& s = Get();
    s.Callbacks.clear();
    s.Active = 0;
    s.ActiveArea = Rect{};
    s.Shown.clear();
    s.Showing.clear();
    s.ShownCallbacks.clear();
    s.ShowingCallbacks.clear();
    s.Focus.clear();
    s.FocusId = 0;
    s.Composition.clear();
    s.Clipboard.clear();
    s.Pointer = glm::vec2(0.0f);
    s.Draw.Clear();
}

}  // namespace tarvik
