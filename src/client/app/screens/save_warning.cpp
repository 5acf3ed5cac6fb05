#include "client/app/screens/save_warning.h"

#include <algorithm>

#include "client/app/screens/title_layout.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/system/folders.h"

namespace tarvik {
namespace {

constexpr float MaxWidth = 500.0f;
constexpr float Height = 68.0f;
constexpr float Gap = 24.0f;
constexpr float Edge = 14.0f;
constexpr float Pad = 14.0f;
constexpr float FooterGap = 10.0f;
/// Characters at the end of a long path that are always shown.
constexpr std::size_t KeptEnd = 24;
constexpr Color Face{0.13f, 0.15f, 0.21f, 0.97f};
constexpr Color EdgeColour{0.95f, 0.65f, 0.18f, 1.0f};
constexpr Color TitleColour{1.0f, 0.78f, 0.28f, 1.0f};
constexpr Color WhereColour{0.81f, 0.9f, 1.0f, 1.0f};

// Beside the menu column on a wide screen, low over the landscape and above the footer line (the top is where the
// display's notices, the update banner and a top language button go); across the top of a narrow one.
Rect Place(const TitleLayout& layout, float w) {
    const float columnRight = layout.Practice.X + layout.Utilities.Width;
    const float besideMenu = w - columnRight - Gap - Edge;
    if (besideMenu >= 300) {
        const float width = std::min(MaxWidth, besideMenu);
        return {w - Edge - width, layout.FooterY - FooterGap - Height, width, Height};
    }
    const float top = layout.LanguageAtTop ? layout.Language.Y + layout.Language.Height + 10 : Edge;
    const float width = std::min(MaxWidth, w - 2 * Edge);
    return {(w - width) / 2, top, width, Height};
}

// Whole characters of UTF-8 text: the byte at `at` does not continue a character.
bool StartsCharacter(const std::string& text, std::size_t at) {
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// The line naming the folder, fitted to the width: a path too long for it loses characters from its middle, never
// the end that names the game's own folder.
std::string WhereLine(const std::filesystem::path& folder, const GuiStyle& style, float widthPx) {
    const std::string path = folder.string();
    std::string line = Loc::F("ui.title.save_blocked_where", path);
    if (style.CalcSize(line).x <= widthPx) {
        return line;
    }
    std::size_t split = path.size() > KeptEnd ? path.size() - KeptEnd : 0;
    while (!StartsCharacter(path, split)) {
        --split;
    }
    const std::string tail = path.substr(split);
    std::string head = path.substr(0, split);
    while (!head.empty()) {
        // The last character goes: its continuation bytes, then its first byte.
        while (!head.empty() && !StartsCharacter(head, head.size() - 1)) {
            head.pop_back();
        }
        if (!head.empty()) {
            head.pop_back();
        }
        line = Loc::F("ui.title.save_blocked_where", head + "…" + tail);
        if (style.CalcSize(line).x <= widthPx) {
            break;
        }
    }
    return line;
}

}  // namespace

void SaveWarning::Check() {
    _checked = true;
    const std::filesystem::path folder = Folders::Data();
    _blocked = !Folders::CanWrite(folder);
    if (_blocked) {
        _folder = folder;
        Log::Warning("the data folder " + folder.string() +
                     " cannot be written: settings and the archive are not saved");
    }
}

void SaveWarning::Draw(const TitleLayout& layout, float w, float /*h*/) {
    if (!_checked) {
        Check();
    }
    _shown.reset();
    if (!_blocked || _done) {
        return;
    }
    // Once the title has gone (a frame passed without it), the player has been told.
    const std::int64_t frame = Time::FrameCount();
    if (_seenFrame >= 0 && frame > _seenFrame + 1) {
        _done = true;
        return;
    }
    _seenFrame = frame;
    const Rect card = Place(layout, w);
    _shown = card;
    if (!Gui::IsRepaint()) {
        return;
    }
    const UiStyles& st = UiSkin::Styles();
    // In the language the title is in now: the player may change it while the card shows.
    if (_textVersion != Loc::Version()) {
        _textVersion = Loc::Version();
        _title = Loc::T("ui.title.save_blocked");
        _whereWidth = -1;
    }
    const Rect r = UiSkin::R(card.X, card.Y, card.Width, card.Height);
    const float radius = static_cast<float>(UiSkin::Px(9));
    Gui::DrawRoundedRect(r, Face, radius);
    Gui::DrawRoundedRect(r, EdgeColour, radius, std::max(1.0f, UiSkin::Scale() * 1.25f));
    const Color saved = Gui::Tint();
    Gui::SetTint(TitleColour);
    TextFit::Label(UiSkin::V(card.X + Pad, card.Y + 9, card.Width - 2 * Pad, 26), _title, st.LabelBold);
    Gui::SetTint(WhereColour);
    const Rect where = UiSkin::V(card.X + Pad, card.Y + 37, card.Width - 2 * Pad, 22);
    if (_whereWidth != where.Width || _whereStyle != st.Small) {
        _whereWidth = where.Width;
        _whereStyle = st.Small;
        _where = WhereLine(_folder, *st.Small, where.Width);
    }
    GuiText::Label(where, _where, *st.Small);
    Gui::SetTint(saved);
}

}  // namespace tarvik
