/*
 * Checks that a LocMessage keeps a key and its arguments rather than finished words, so that one
 * message reads differently once the language changes.
 */
#include <gtest/gtest.h>

#include "client/support/loc_fixture.h"
#include "client/ui/loc/loc.h"
#include "client/ui/loc/loc_message.h"

namespace tarvik {
namespace {

using LocMessageTest = test::LocTest;

TEST_F(LocMessageTest, IsPutIntoWordsInTheLanguageOfTheMomentItIsRead) {
    UsePairs({"status.failed", "{0} 실패: {1}", "label.sign_in", "로그인", "error.net", "연결 없음", "status.maps",
              "지도 {0}개"},
             {"status.failed", "{0} failed: {1}", "label.sign_in", "Sign-in", "error.net", "no connection",
              "status.maps", "{0} maps"});
    const LocMessage failed =
        LocMessage::Of("status.failed", LocMessage::Of("label.sign_in"),
                       LocMessage::Joined({LocMessage::Of("error.net"), LocMessage::Plain(" [req-7]")}));
    struct Case {
        LocMessage Message;
        const char* English;
        const char* Korean;
    };
    // Each message is built once and read in both languages. In the first, {0} is itself a message
    // and {1} is two joined parts, of which only the keyed one is translated; the plain part stays
    // the same.
    for (const Case& c : {
             Case{failed, "Sign-in failed: no connection [req-7]", "로그인 실패: 연결 없음 [req-7]"},
             Case{LocMessage::Of("status.maps", 3), "3 maps", "지도 3개"},
             Case{LocMessage::Plain("<b>Ann</b>"), "<b>Ann</b>", "<b>Ann</b>"},
             Case{LocMessage(), "", ""},
         }) {
        Loc::SetLanguage(GameLanguage::En, false);
        EXPECT_EQ(c.Message.Text(), c.English);
        Loc::SetLanguage(GameLanguage::Ko, false);
        EXPECT_EQ(c.Message.Text(), c.Korean);
    }
    EXPECT_TRUE(LocMessage().Empty());
    EXPECT_FALSE(LocMessage::Of("label.sign_in").Empty());
    // Equality looks at the arguments as well as the key.
    EXPECT_EQ(LocMessage::Of("status.maps", 3), LocMessage::Of("status.maps", 3));
    EXPECT_FALSE(LocMessage::Of("status.maps", 3) == LocMessage::Of("status.maps", 4));
}

}  // namespace
}  // namespace tarvik
