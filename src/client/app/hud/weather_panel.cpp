#include "client/app/hud/weather_panel.h"

#include <algorithm>
#include <cmath>

#include <glm/vec3.hpp>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/label_clearance.h"
#include "client/app/hud/label_plan.h"
#include "client/match/session/turn_order.h"
#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/overlays/forecast_view.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/fog_rules.h"
#include "core/env/weather/rain_intensity.h"
#include "core/maps/map_bounds.h"
#include "core/rules/ruleset.h"
#include "core/text/utf16.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/cameras/camera.h"

namespace tarvik {
namespace {

constexpr size_t BuilderCapacity = 128;
constexpr float LabelSpreadX = 200.0f;
constexpr float LabelSpreadY = 26.0f;
constexpr float LabelLift = 28.0f;
constexpr float LabelW = 260.0f;
constexpr float LabelH = 28.0f;
// How far a world label may climb or drop from its own place, virtual units: four rows.
constexpr float LabelReach = 4.0f * LabelH;
// How far beside its column a world label may end, virtual units: it still stands over it.
constexpr float LabelSlack = 20.0f;
// Room a world label keeps off what it steps around.
constexpr float LabelGap = 2.0f;
// How far two world labels' rows may reach into each other, virtual units, and still count as stacked apart.
constexpr float RowTolerance = 0.5f;
// Room for the frame's fixed boxes and the labels without growing in a steady frame.
constexpr size_t KeepOffRoom = 256;

// The inks of the latest repaint's world labels, for the labels of the next frame's plan.
struct RecentLabels {
    std::array<Rect, WeatherPanel::MaxLabels> Inks{};
    size_t Count = 0;
    std::int64_t Frame = -1;
};

RecentLabels& Recent() {
    static RecentLabels recent;
    return recent;
}

struct KindRow {
    std::string_view Kind;
    std::string_view SuffixKey;
    std::string_view HintKey;
};

// The telegraph line's order of priority; the strike zones come fourth and the sea level last.
constexpr std::array<KindRow, 3> Before{{
    {.Kind = ForecastKinds::SuddenDeath, .SuffixKey = {}, .HintKey = {}},
    {.Kind = ForecastKinds::Quake, .SuffixKey = "ui.a.weather.ring", .HintKey = {}},
    {.Kind = ForecastKinds::Aftershock, .SuffixKey = "ui.a.weather.ring", .HintKey = {}},
}};
constexpr std::array<KindRow, 5> After{{
    {.Kind = ForecastKinds::MudslideRisk, .SuffixKey = {}, .HintKey = "ui.a.weather.at_brown_arrows"},
    {.Kind = ForecastKinds::Ignition, .SuffixKey = {}, .HintKey = "ui.a.weather.at_red_hexes"},
    {.Kind = ForecastKinds::FloodWarning, .SuffixKey = {}, .HintKey = {}},
    {.Kind = ForecastKinds::GullyRisk, .SuffixKey = {}, .HintKey = "ui.a.weather.at_blue_dashes"},
    {.Kind = ForecastKinds::DryWind, .SuffixKey = {}, .HintKey = {}},
}};

constexpr std::array<std::string_view, 4> LabelKinds{ForecastKinds::Quake, ForecastKinds::Aftershock,
                                                     ForecastKinds::StrikeZone, ForecastKinds::Ignition};
constexpr std::array<std::string_view, 4> LabelKeys{"ui.a.weather.world_quake", "ui.a.weather.world_aftershock",
                                                    "ui.a.weather.world_lightning", "ui.a.weather.world_ignition"};

bool IsKind(const ForecastItem& item, std::string_view kind) {
    return item.Kind.has_value() && *item.Kind == kind;
}

int CountKind(const EnvState& env, std::string_view kind) {
    int n = 0;
    for (const auto& item : env.Pending) {
        if (item != nullptr && IsKind(*item, kind)) {
            ++n;
        }
    }
    return n;
}

int LabelIndex(std::string_view kind) {
    for (size_t i = 0; i < LabelKinds.size(); ++i) {
        if (LabelKinds[i] == kind) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool SameScale(float a, float b) {
    return std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

WeatherPanel::WeatherPanel() {
    _builder.reserve(BuilderCapacity);
    _items.reserve(10);
    _keepOff.reserve(KeepOffRoom);
    _nearby.reserve(KeepOffRoom);
}

WeatherPanel::~WeatherPanel() = default;

void WeatherPanel::Fit(Fitted& fit, const std::string& line, float widthPx, float lineHeight) {
    const std::shared_ptr<const GuiStyle>& base = UiSkin::Styles().Small;
    const float scale = UiSkin::Scale();
    if (fit.Base == base && fit.Width == widthPx && fit.Source == line && SameScale(fit.Scale, scale)) {
        return;
    }
    fit.Base = base;
    fit.Width = widthPx;
    fit.Source = line;
    fit.Scale = scale;
    fit.Style = TextFit::Style(base, line, widthPx);
    fit.Text = line;
    fit.Height = lineHeight;
    if (fit.Style->CalcSize(line).x <= widthPx) {
        return;
    }
    // Not even the smaller font holds it on one line: it wraps, and the panel grows, rather than lose its end.
    auto wrapped = std::make_shared<GuiStyle>(*base);
    wrapped->WordWrap = true;
    wrapped->Alignment = TextAnchor::UpperLeft;
    fit.Height = std::max(lineHeight, wrapped->CalcHeight(line, widthPx) / scale);
    fit.Style = std::move(wrapped);
}

bool WeatherPanel::LineWhole(int line) const {
    const Fitted& fit = line == 0 ? _fit1 : _fit2;
    const std::string& source = line == 0 ? _line1 : _line2;
    if (fit.Style == nullptr || fit.Text != source) {
        return false;
    }
    const float height = fit.Style->WordWrap ? fit.Style->CalcHeight(fit.Text, fit.Width)
                                             : (fit.Style->CalcSize(fit.Text).x <= fit.Width ? 0.0f : 1e9f);
    return height <= fit.Height * fit.Scale + 0.5f;
}

const GuiStyle& WeatherPanel::Wrap() {
    const float scale = UiSkin::Scale();
    if (_wrap == nullptr || !SameScale(_wrapScale, scale)) {
        auto style = std::make_shared<GuiStyle>(*UiSkin::Styles().SmallBold);
        style->WordWrap = true;
        style->Alignment = TextAnchor::UpperLeft;
        style->Clipping = true;
        _wrap = style;
        _wrapScale = scale;
    }
    return *_wrap;
}

void WeatherPanel::Draw(BattleController& controller, float x, float y, float width) {
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    if (shown == nullptr || shown->Env == nullptr) {
        return;
    }
    Rebuild(controller, *shown);
    const UiStyles& styles = UiSkin::Styles();
    const bool foggy = FogRules::IsFoggy(shown.get());
    // The sky line ends before the fog badge.
    const float line1Width = width - 12.0f - (foggy ? FogBadgeWidth + 2.0f : 0.0f);
    Fit(_fit1, _line1, UiSkin::Scale() * line1Width, Line1Height);
    Fit(_fit2, _line2, UiSkin::Scale() * (width - 12.0f), Line2Height);
    const float grown = (_fit1.Height - Line1Height) + (_fit2.Height - Line2Height);
    _height = PanelHeight + grown;
    controller.Hud().WeatherGrowth = grown;
    Gui::Box(UiSkin::R(x, y, width, _height), {}, *styles.Panel);
    GuiText::Label(UiSkin::V(x + 8.0f, y + 2.0f, line1Width, _fit1.Height), _fit1.Text, *_fit1.Style);
    const float line2Top = y + 2.0f + _fit1.Height;
    GuiText::Label(UiSkin::V(x + 8.0f, line2Top, width - 12.0f, _fit2.Height), _fit2.Text, *_fit2.Style);

    const float telegraphTop = line2Top + _fit2.Height + 2.0f;
    const Rect area = UiSkin::V(x + 4.0f, telegraphTop, width - 8.0f, 42.0f);
    if (_hasTelegraph) {
        Gui::DrawTexture(area, *UiSkin::Tex(ChipColor));
    }
    // The text may use the panel's bottom margin too: two wrapped lines at the smallest font need it.
    const float inset = 4.0f * UiSkin::Scale();
    const Rect text = UiSkin::V(x + 4.0f, telegraphTop, width - 8.0f, y + _height - telegraphTop);
    GuiText::Label({text.X + inset, text.Y, text.Width - 2.0f * inset, text.Height}, _line3, Wrap());

    if (foggy) {
        const Rect badge = UiSkin::V(x + width - 54.0f, y + 4.0f, FogBadgeWidth, 20.0f);
        Gui::DrawTexture(badge, *UiSkin::Tex({0.7f, 0.75f, 0.8f, 0.85f}));
        GuiText::Label(badge, _fogText, *styles.SmallCenter);
    }
}

void WeatherPanel::Rebuild(const BattleController& controller, const BattleState& state) {
    const EnvState* env = state.Env.get();
    if (env == nullptr) {
        return;
    }
    const long long envKey = static_cast<long long>(env->PhaseNo) * 1009 +
                             static_cast<long long>(env->Pending.size()) * 31 +
                             static_cast<long long>(env->Local.size()) * 7 + env->Fire.Count();
    // A replay changes the shown state in place with every event it presents; the lines change only with what they
    // show (the environment, the turns until the world phase, the end of the match, the fog), so the events between
    // keep the texts built.
    const bool ended = state.IsEnded();
    const int turns = TurnOrder::CountUntilWorldPhase(state);
    const bool foggy = FogRules::IsFoggy(&state);
    const std::shared_ptr<const BattleState> held = _keyState.lock();
    if (_built && held.get() == &state && _keyVersion == state.Version && _keyEnvAt == env && _keyEnv == envKey &&
        _keySky == env->Sky && _keyTurns == turns && _keyEnded == ended && _keyFoggy == foggy &&
        _keyLoc == Loc::Version()) {
        return;
    }
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    _keyState = shown.get() == &state ? shown : nullptr;
    _built = true;
    _keyVersion = state.Version;
    _keyEnvAt = env;
    _keyEnv = envKey;
    _keySky = env->Sky;
    _keyTurns = turns;
    _keyEnded = ended;
    _keyFoggy = foggy;
    _keyLoc = Loc::Version();

    _fogText = "<color=#101418>" + Loc::T("ui.a.weather.fog") + "</color>";

    _line1 = "<b>" + Texts::SkyName(env->Sky) + "</b>";
    for (const Sky sky : env->Forecast) {
        _line1 += " → ";
        _line1 += Texts::SkyName(sky);
    }

    _builder.clear();
    _builder += ended ? Loc::T("ui.a.weather.match_over") : Loc::Plural("ui.a.weather.next_change", turns);
    if (env->Mode == WeatherMode::Off) {
        _builder += Loc::T("ui.a.weather.off");
    }
    if (foggy) {
        _builder += Loc::T("ui.a.weather.short_aim");
    }
    const Ruleset& rules = controller.Rules();
    _v3 = rules.HasWeatherV3();
    if (_v3) {
        if (RainIntensity::Global(env) > 0) {
            _builder += Loc::T("ui.a.weather.rain_global");
        } else if (RainIntensity::AnyRain(env)) {
            _builder += Loc::T("ui.a.weather.rain_local");
        }
        AppendLocals(*env);
    }
    _line2 = _builder;

    _hasTelegraph = !env->Pending.empty();
    _line3 = Telegraphs(*env, turns, ended);
}

void WeatherPanel::AppendLocals(const EnvState& env) {
    if (env.Local.empty()) {
        return;
    }
    _builder += Loc::T("ui.a.weather.local");
    const size_t shownCount = std::min<size_t>(2, env.Local.size());
    for (size_t i = 0; i < shownCount; ++i) {
        if (i > 0) {
            _builder += ", ";
        }
        const LocalWeather* local = env.Local[i].get();
        const std::string kind = local != nullptr && local->Kind ? *local->Kind : std::string();
        _builder += Loc::F("ui.a.weather.local_item", CatalogTextsV3::LocalName(kind),
                           local != nullptr ? local->PhasesLeft : 0);
    }
    if (env.Local.size() >= 3) {
        _builder += Loc::F("ui.a.weather.more", static_cast<int>(env.Local.size()) - 2);
    }
}

void WeatherPanel::AddKind(const EnvState& env, std::string_view kind, std::string_view suffix,
                           std::string_view hintKey) {
    const int n = CountKind(env, kind);
    if (n == 0) {
        return;
    }
    std::string name = Texts::ForecastName(kind);
    if (_v3 && (kind == ForecastKinds::Quake || kind == ForecastKinds::Aftershock)) {
        name += Loc::T("ui.a.weather.soft_ground");
    }
    std::string item;
    if (!hintKey.empty()) {
        item = Loc::F("ui.a.weather.count_at", name, n, Loc::T(hintKey));
    } else {
        item = n > 1 ? Loc::F("ui.a.weather.count", name, n) : name;
        if (!suffix.empty()) {
            item += suffix;
        }
    }
    _items.push_back(std::move(item));
}

void WeatherPanel::AddStrikes(const EnvState& env) {
    int n = 0;
    int level = 0;
    for (const auto& item : env.Pending) {
        if (item != nullptr && IsKind(*item, ForecastKinds::StrikeZone)) {
            level = n == 0 ? item->Value : std::max(level, item->Value);
            ++n;
        }
    }
    if (n == 0) {
        return;
    }
    std::string text = Loc::F("ui.a.weather.count_at", Texts::ForecastName(ForecastKinds::StrikeZone), n,
                              Loc::T("ui.a.weather.at_yellow_hexes"));
    if (_v3 && level > 0) {
        text += Loc::F("ui.a.weather.fire_risk", RiskName(level));
    }
    _items.push_back(std::move(text));
}

std::string WeatherPanel::Telegraphs(const EnvState& env, int turns, bool ended) {
    if (env.Pending.empty()) {
        return "<color=#9fb3c8>" + Loc::T("ui.a.weather.no_hazards") + "</color>";
    }
    _items.clear();
    for (const KindRow& row : Before) {
        AddKind(env, row.Kind, row.SuffixKey.empty() ? std::string() : Loc::T(row.SuffixKey), row.HintKey);
    }
    AddStrikes(env);
    for (const KindRow& row : After) {
        AddKind(env, row.Kind, row.SuffixKey.empty() ? std::string() : Loc::T(row.SuffixKey), row.HintKey);
    }
    for (const auto& item : env.Pending) {
        if (item != nullptr && IsKind(*item, ForecastKinds::SeaLevel)) {
            const int d = env.HasSea() ? item->Value - env.SeaLevel : 0;
            _items.push_back(Loc::F("ui.a.weather.sea_level", (d < 0 ? "" : "+") + Texts::Num(d)));
            break;
        }
    }

    std::string text = "<color=#ffb27a>";
    if (!ended) {
        text += Loc::Plural("ui.a.weather.in_turns", turns);
    }
    const size_t prefix = Utf16::Length(text);
    const size_t budget = Loc::Current() == GameLanguage::Ko ? CharBudget : CharBudgetLatin;
    size_t used = 0;
    for (; used < _items.size() && used < static_cast<size_t>(MaxItems); ++used) {
        const std::string& item = _items[used];
        if (used > 0) {
            if (Utf16::Length(text) - prefix + Utf16::Length(item) + 3 > budget) {
                break;
            }
            text += " · ";
        }
        text += item;
    }
    if (used < _items.size()) {
        text += Loc::F("ui.a.weather.more", static_cast<int>(_items.size() - used));
    }
    text += "</color>";
    return text;
}

std::optional<std::string> WeatherPanel::WorldLabel(std::string_view kind) {
    const int index = LabelIndex(kind);
    if (index < 0) {
        return std::nullopt;
    }
    return Loc::T(LabelKeys[static_cast<size_t>(index)]);
}

const std::string* WeatherPanel::CachedWorldLabel(std::string_view kind) {
    const int index = LabelIndex(kind);
    if (index < 0) {
        return nullptr;
    }
    if (_worldLabelLoc != Loc::Version()) {
        _worldLabelLoc = Loc::Version();
        for (size_t i = 0; i < LabelKeys.size(); ++i) {
            _worldLabels[i] = Loc::T(LabelKeys[i]);
        }
    }
    return &_worldLabels[static_cast<size_t>(index)];
}

std::string WeatherPanel::RiskName(int level) {
    return Loc::T(level > 2    ? "ui.a.weather.risk_high"
                  : level == 2 ? "ui.a.weather.risk_medium"
                               : "ui.a.weather.risk_low");
}

const std::string& WeatherPanel::StrikeLabel(std::string_view label, int risk) {
    const int level = std::clamp(risk, 1, 3);
    const auto i = static_cast<size_t>(level);
    if (_strikeLoc[i] != Loc::Version() || _strikeBase[i] != label) {
        _strikeLoc[i] = Loc::Version();
        _strikeBase[i] = std::string(label);
        _strikeLabels[i] = std::string(label) + " · " + Loc::F("ui.a.weather.fire_short", RiskName(level));
    }
    return _strikeLabels[i];
}

float WeatherPanel::PlaceLabel(glm::vec2 v) {
    float y = v.y;
    // A label lifted above one may land on another placed before it: the walk repeats until it fits, which a
    // single pass in placement order does not promise.
    for (int round = 0; round <= _labelCount; ++round) {
        bool moved = false;
        for (int i = 0; i < _labelCount; ++i) {
            const glm::vec2 placed = _labelAt[static_cast<size_t>(i)];
            if (std::fabs(placed.x - v.x) < LabelSpreadX && std::fabs(placed.y - y) < LabelSpreadY) {
                y = placed.y - LabelLift;
                moved = true;
            }
        }
        if (!moved) {
            break;
        }
    }
    if (_labelCount < MaxLabels) {
        _labelAt[static_cast<size_t>(_labelCount)] = {v.x, y};
        ++_labelCount;
    }
    return y;
}

std::span<const Rect> WeatherPanel::RecentInks() {
    const RecentLabels& recent = Recent();
    const std::int64_t frame = Time::FrameCount();
    if (recent.Frame != frame && recent.Frame != frame - 1) {
        return {};
    }
    return {recent.Inks.data(), recent.Count};
}

void WeatherPanel::DrawWorldLabels(BattleController& controller) {
    _labelCount = 0;
    _keepOff.clear();
    _pendingCount = 0;
    _drawnCount = 0;
    if (Gui::IsRepaint()) {
        RecentLabels& recent = Recent();
        recent.Count = 0;
        recent.Frame = Time::FrameCount();
    }
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    const BattleWorld* world = controller.World();
    const CameraRig* rig = controller.Rig();
    const Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    if (shown == nullptr || shown->Env == nullptr || camera == nullptr || world == nullptr ||
        world->Terrain() == nullptr || shown->Env->Pending.empty()) {
        return;
    }
    // While the world phase plays, the hazards it was announced for strike and call themselves out ("Earthquake!"
    // over the quake's column): their labels give way rather than print over what they foretold.
    if (controller.Hud().InWorldPhase()) {
        return;
    }
    LabelPlan::Ensure(controller, *camera);
    const std::span<const Rect> fixed = LabelPlan::Fixed();
    _keepOff.insert(_keepOff.end(), fixed.begin(), fixed.end());
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    const LabelClearance::Area canvas{0.0f, 0.0f, UiSkin::Width(), UiSkin::Height()};
    _v3 = controller.Rules().HasWeatherV3();
    const TerrainGrid& grid = world->Terrain()->Grid();
    const MapBounds& bounds = shown->Bounds();
    const std::shared_ptr<const GuiStyle>& style = UiSkin::Styles().CenterBold;
    for (const auto& item : shown->Env->Pending) {
        if (item == nullptr || !item->Kind) {
            continue;
        }
        const std::string* label = CachedWorldLabel(*item->Kind);
        if (label == nullptr) {
            continue;
        }
        if (*item->Kind == ForecastKinds::StrikeZone && item->Value > 0 && _v3) {
            label = &StrikeLabel(*label, item->Value);
        }
        const int q = item->Center.Q;
        const int r = item->Center.R;
        const int layer = std::max(ForecastView::TopSolid(grid, bounds, q, r), bounds.MinLayer);
        const glm::vec3 anchor = WorldSpace::TopFace(world->Layout(), CellKey(q, r, layer)) + glm::vec3(0, 0.9f, 0);
        const glm::vec3 screen = camera->WorldToScreenPoint(anchor);
        if (screen.z <= 0.0f) {
            continue;
        }
        const glm::vec2 v = UiSkin::ScreenToVirtual({screen.x, screen.y});
        const float y = PlaceLabel(v);
        // A label wider than its box would run into its neighbours: it shrinks to the box.
        TextFit::StylePtr fitted = TextFit::Style(style, *label, scale * LabelW);
        // Only the ink steps aside: the text's own width, and its whole line, which is higher than the box when
        // the font is, centred in the box.
        const glm::vec2 size = fitted->CalcSize(*label) / scale;
        const float inkW = std::min(size.x + 4.0f, LabelW);
        const Rect ink{v.x - inkW / 2.0f, y - size.y / 2.0f, inkW, size.y};
        if (_pendingCount < _pending.size()) {
            _pending[_pendingCount] = {label, std::move(fitted), v.x, y, ink, ink, true};
            _pendingCount += 1;
        } else {
            // Past the most labels a pass places, a label keeps its own place.
            DrawLabel({label, std::move(fitted), v.x, y, ink, ink, true});
        }
    }
    PlacePending(canvas);
    for (size_t i = 0; i < _pendingCount; ++i) {
        DrawLabel(_pending[i]);
    }
}

void WeatherPanel::PlacePending(const LabelClearance::Area& canvas) {
    for (size_t i = 0; i < _pendingCount; ++i) {
        _order[i] = i;
    }
    const size_t fixedCount = _keepOff.size();
    const size_t shown = PlaceInOrder(canvas, fixedCount);
    if (shown == _pendingCount) {
        return;
    }
    // Where some found no place, the widest, which have the fewest free places over their columns, choose first
    // and the others after them in list order; the way that shows more labels is kept. An insertion sort: stable
    // and free of allocations, over a few labels.
    for (size_t i = 0; i < _pendingCount; ++i) {
        _firstPlaced[i] = _pending[i].Shown ? std::optional<Rect>(_pending[i].Placed) : std::nullopt;
        size_t at = i;
        while (at > 0 && _pending[_order[at - 1]].Ink.Width < _pending[i].Ink.Width) {
            _order[at] = _order[at - 1];
            --at;
        }
        _order[at] = i;
    }
    if (PlaceInOrder(canvas, fixedCount) > shown) {
        return;
    }
    for (size_t i = 0; i < _pendingCount; ++i) {
        _pending[i].Shown = _firstPlaced[i].has_value();
        _pending[i].Placed = _firstPlaced[i].value_or(_pending[i].Ink);
    }
}

size_t WeatherPanel::PlaceInOrder(const LabelClearance::Area& canvas, size_t fixedCount) {
    size_t shown = 0;
    for (size_t i = 0; i < _pendingCount; ++i) {
        WorldLabelPlace& label = _pending[_order[i]];
        // Labels stacked over one column stand a row apart, and a font's line may be higher than the row: among
        // themselves the labels compare rows, against everything else their whole lines. Each placed label is kept
        // off as its row narrowed by what this label's line has above and below its own row, and by a little more,
        // so that rows that only touch never meet through rounding.
        _keepOff.resize(fixedCount);
        const float half = LabelH - label.Ink.Height / 2.0f - RowTolerance;
        for (size_t k = 0; k < i; ++k) {
            const WorldLabelPlace& before = _pending[_order[k]];
            if (before.Shown) {
                const float middle = before.Placed.Y + before.Placed.Height / 2.0f;
                _keepOff.push_back({before.Placed.X, middle - half, before.Placed.Width, 2.0f * half});
            }
        }
        // A label that no longer stands over its column, or stands far above or below it, would name another one,
        // and one laid over other texts hides them and itself: where no free place is near, it is left out. The
        // panel's telegraph line still names its hazard, and the map marks its cells.
        const std::optional<Rect> placed = LabelClearance::KeepOver(label.Ink, _keepOff, canvas, LabelGap,
                                                                    label.AnchorX, LabelSlack, LabelReach, _nearby);
        label.Shown = placed.has_value();
        if (label.Shown) {
            label.Placed = *placed;
            shown += 1;
        }
    }
    return shown;
}

void WeatherPanel::DrawLabel(const WorldLabelPlace& label) {
    if (!label.Shown) {
        return;
    }
    if (_drawnCount < _drawn.size()) {
        _drawn[_drawnCount] = label.Placed;
        _drawnCount += 1;
    }
    RecentLabels& recent = Recent();
    if (Gui::IsRepaint() && recent.Count < recent.Inks.size()) {
        recent.Inks[recent.Count] = label.Placed;
        recent.Count += 1;
    }
    const Rect box = UiSkin::V(label.AnchorX - LabelW / 2.0f + label.Placed.X - label.Ink.X,
                               label.Y - LabelH / 2.0f + label.Placed.Y - label.Ink.Y, LabelW, LabelH);
    UiSkin::OutlinedLabel(box, *label.Text, *label.Style, LabelColor);
}

}  // namespace tarvik
