/*
 * Checks how a chat line becomes text, colour and height, and how names, quick-chat labels and
 * dates are written. Plain string rules are tested without a fixture; whatever needs styles or a
 * language runs on the panel fixture, where UseScreen switches both. Heights are the delicate
 * part, because they are cached per message and width: a test that changes a message or the styles
 * has to know which change makes the line be measured again.
 */
#include <gtest/gtest.h>

#include "chat_panel_fixture.h"
#include "client/app/chat/chat_line_format.h"
#include "client/app/chat/chat_texts.h"
#include "client/app/chat/date_pattern.h"
#include "client/app/chat/quick_chat_bar.h"
#include "client/services/online/chat/chat_message.h"
#include "client/services/online/wire/utc_time.h"

namespace tarvik {
namespace {

using test::ChatPanelTest;

// The sender ID follows from the name, "u-Ann" for Ann and "u-x" without one. It has to be built
// before the name is moved away.
std::shared_ptr<ChatMessage> Line(std::optional<std::string> name, std::string text = "hi") {
    auto m = std::make_shared<ChatMessage>();
    m->Seq = 1;
    m->Id = "m1";
    m->SenderId = "u-" + name.value_or("x");
    m->SenderName = std::move(name);
    m->Text = std::move(text);
    return m;
}

TEST(ChatLineTextTest, NamesAreCutAtWholeCharacters) {
    struct Case {
        const char* Name;
        const char* Shown;
    };
    // The limit is ten units with the ellipsis included: ten letters pass whole, eleven become
    // nine and the ellipsis. Five letters with combining accents and an x are eleven units too,
    // but nine would part the fifth letter from its accent, so four remain.
    const Case cases[] = {
        {"ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"ABCDEFGHIJK", "ABCDEFGHI…"},
        // A surrogate pair at the cut is kept out whole.
        {"ABCDEFGH😀xy", "ABCDEFGH…"},
        // A syllable typed as jamo stays together.
        {"가나다라마바사아\u1112\u1161\u11ABx", "가나다라마바사아…"},
        {"e\u0301e\u0301e\u0301e\u0301e\u0301x", "e\u0301e\u0301e\u0301e\u0301…"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChatLineFormat::Shorten(c.Name, ChatLineFormat::MaxNameUnits), c.Shown) << c.Name;
    }
    // 37 digits at a limit of 34 leave 33 and the ellipsis.
    EXPECT_EQ(ChatLineFormat::Shorten("0123456789012345678901234567890123456", 34),
              "012345678901234567890123456789012…");
}

class ChatLineFormatTest : public ChatPanelTest {};

TEST_F(ChatLineFormatTest, NamesShowTheSenderTheTeamOrTheSystem) {
    ChatLineFormat::Ensure();
    EXPECT_EQ(ChatLineFormat::NameOf(*Line("ABCDEFGHIJK"), false), "ABCDEFGHI…:");
    EXPECT_EQ(ChatLineFormat::NameOf(*Line(std::nullopt), false), "?:");
    // The user's own line shows the word for oneself, whatever name it carries.
    EXPECT_EQ(ChatLineFormat::NameOf(*Line("Ann"), true), ChatTexts::Me() + ":");
    auto team = Line("Ann");
    team->Channel = "team";
    EXPECT_EQ(ChatLineFormat::NameOf(*team, false), ChatTexts::TeamTag() + "Ann:");
    auto system = Line("Ann");
    system->Kind = "system";
    EXPECT_EQ(ChatLineFormat::NameOf(*system, false), ChatTexts::SystemName() + ":");
    EXPECT_EQ(ChatLineFormat::NameColor(*system, false).R, ChatLineFormat::Muted.R);

    // Markup in a name or a text is never read as markup.
    auto markup = Line("<b>Bo</b>", "<color=#ff0000>red</color>");
    EXPECT_EQ(ChatLineFormat::NameOf(*markup, false), "<b>Bo</b>:");
    EXPECT_EQ(ChatLineFormat::BodyOf(*markup), "<color=#ff0000>red</color>");
    // The strings above keep their tags, so it is the styles that must draw them as plain text.
    EXPECT_FALSE(ChatLineFormat::Name().RichText);
    EXPECT_FALSE(ChatLineFormat::Line().RichText);
    EXPECT_FALSE(ChatLineFormat::Meta().RichText);
}

TEST_F(ChatLineFormatTest, QuickLinesReadInTheReadersLanguage) {
    auto quick = Line("Ann", "Thanks!");
    quick->Kind = "quick";
    quick->PresetId = "thanks";
    EXPECT_EQ(ChatLineFormat::BodyOf(*quick), "Thanks!");
    UseScreen("ko", 1280, 720);
    EXPECT_EQ(ChatLineFormat::BodyOf(*quick), Loc::T("chat.preset.thanks"));
    // Makes sure the Korean text really differs; otherwise the check above would also pass if the
    // sent text were shown.
    EXPECT_NE(ChatLineFormat::BodyOf(*quick), "Thanks!");
    auto unknown = Line("Ann", "");
    unknown->Kind = "quick";
    unknown->PresetId = "wave";
    // With neither a known preset nor a text, the preset's ID is better than an empty line.
    EXPECT_EQ(ChatLineFormat::BodyOf(*unknown), "wave");
    auto deleted = Line("Ann", "");
    deleted->Deleted = true;
    EXPECT_EQ(ChatLineFormat::BodyOf(*deleted), ChatTexts::Deleted());
}

TEST_F(ChatLineFormatTest, ASenderHasOneColourEverywhere) {
    auto a = Line("Ann");
    auto b = Line("Someone else");
    b->SenderId = a->SenderId;
    EXPECT_EQ(ChatLineFormat::NameHash(*a), ChatLineFormat::NameHash(*b));
    // Works the hash out again: times 31 plus each byte, wrapping at 32 bits. Clearing the top bit
    // keeps it from being negative, so the remainder by 6 is a valid index into the tints.
    std::uint32_t h = 0;
    for (char c : std::string("u-Ann")) {
        h = h * 31u + static_cast<unsigned char>(c);
    }
    EXPECT_EQ(ChatLineFormat::NameHash(*a), static_cast<int>(h & 0x7FFFFFFFu));
    const Color tint = ChatLineFormat::NameColor(*a, false);
    EXPECT_EQ(tint.G, ChatLineFormat::NameTints[ChatLineFormat::NameHash(*a) % 6].G);
    auto none = Line(std::nullopt);
    none->SenderId.reset();
    // A line without a sender ID still gets a hash, and with it a colour.
    EXPECT_EQ(ChatLineFormat::NameHash(*none), 0);
}

TEST_F(ChatLineFormatTest, HeightsAreCachedUntilTheStylesChange) {
    ChatLineFormat::Ensure();
    auto m = Line("Ann", std::string(300, 'w') + " end");
    const float wide = ChatLineFormat::Height(m, false, false, 800.0f);
    const float narrow = ChatLineFormat::Height(m, false, false, 200.0f);
    EXPECT_GT(narrow, wide);
    // Changing the text alone does not reach the cache, so the old height comes back.
    m->Text = "short";
    EXPECT_EQ(ChatLineFormat::Height(m, false, false, 200.0f), narrow) << "cached per message and width";
    m->Deleted = true;
    EXPECT_LT(ChatLineFormat::Height(m, false, false, 200.0f), narrow) << "a deleted line is measured again";
    // Put back, so that the last check can only pass through the change of styles.
    m->Deleted = false;
    UseScreen("ko", 1920, 1080);
    ChatLineFormat::Ensure();
    EXPECT_LT(ChatLineFormat::Height(m, false, false, 200.0f), narrow) << "new styles forget every height";
}

// The body wraps in the room that the name and, when shown, the time leave in front of it: at some width a body that
// fits beside the name alone takes another line once the time stands there too.
TEST_F(ChatLineFormatTest, TheBodyWrapsInTheRoomTheNameAndTimeLeave) {
    ChatLineFormat::Ensure();
    auto plain = Line("Ann", "meet me by the lighthouse on the northern island after the storm");
    plain->CreatedAt = UtcFromMillis(1'767'225'600'000);
    // A message of its own, so that a height cached for one cannot answer for the other.
    auto timed = std::make_shared<ChatMessage>(*plain);
    const float lead = ChatLineFormat::LeadWidth(plain, false, false);
    EXPECT_FLOAT_EQ(lead, ChatLineFormat::Name().CalcSize(ChatLineFormat::NameOf(*plain, false)).x +
                              static_cast<float>(UiSkin::Px(4)));
    const float timeWidth = ChatLineFormat::Meta().CalcSize(ChatLineFormat::TimeOf(*plain)).x;
    ASSERT_GT(timeWidth, 0.0f);
    EXPECT_FLOAT_EQ(ChatLineFormat::LeadWidth(timed, false, true), lead + timeWidth);

    const std::string& body = plain->Text;
    float width = 0;
    // Looks for the narrowest width at which the time costs the body a line, starting with 20
    // pixels left for the body. The heights come straight from the style, not from the Height
    // under test.
    for (float w = lead + timeWidth + 20; w < 1200 && width == 0; w += 1) {
        if (ChatLineFormat::Line().CalcHeight(body, w - lead) <
            ChatLineFormat::Line().CalcHeight(body, w - lead - timeWidth)) {
            width = w;
        }
    }
    // If no such width was found, the comparison below would run at width 0 and prove nothing.
    ASSERT_GT(width, 0.0f);
    EXPECT_LT(ChatLineFormat::Height(plain, false, false, width), ChatLineFormat::Height(timed, false, true, width));
}

TEST_F(ChatLineFormatTest, QuickBarLabelsCarryTheirKeys) {
    EXPECT_EQ(QuickChatBar::Label(0, false), "1  " + Loc::T("chat.preset.hello"));
    // Keys follow the keyboard's number row, so the tenth preset, at index 9, has 0. The flag
    // leaves the key out, and an index past the last preset gives an empty label.
    EXPECT_EQ(QuickChatBar::Label(9, false), "0  " + Loc::T("chat.preset.wait"));
    EXPECT_EQ(QuickChatBar::Label(9, true), Loc::T("chat.preset.wait"));
    EXPECT_EQ(QuickChatBar::Label(10, false), "");
    EXPECT_EQ(ChatTexts::ReportReason("no_such"), Loc::T("chat.report.other_reason"));
    EXPECT_EQ(ChatTexts::ReportReason("spam"), Loc::T("chat.report.spam"));
    EXPECT_EQ(ChatTexts::ModeLabel(ChatMode::All), ChatTexts::All());
    EXPECT_EQ(ChatTexts::QuickHeader(true, false),
              ChatTexts::Quick() + Loc::T("chat.ui.quick_team") + Loc::T("chat.ui.quick_keys"));
}

TEST(DatePatternTest, WritesTheFieldsWhateverTheLocale) {
    EXPECT_EQ(DatePattern::Format("yyyy-MM-dd HH:mm", 2026, 3, 7, 9, 5, 0), "2026-03-07 09:05");
    EXPECT_EQ(DatePattern::Format("M월 d일 HH:mm", 2026, 3, 7, 21, 5, 0), "3월 7일 21:05");
    // Hour 0 is 12 on the twelve-hour clock, and quoted letters are copied as they stand.
    EXPECT_EQ(DatePattern::Format("h:mm tt 'at' d", 2026, 3, 7, 0, 5, 0), "12:05 AM at 7");
    // The backslash makes the first d a plain letter; without it the day, 7, would stand there.
    EXPECT_EQ(DatePattern::Format("\\d yy", 2026, 3, 7, 0, 5, 0), "d 26");
}

}  // namespace
}  // namespace tarvik
