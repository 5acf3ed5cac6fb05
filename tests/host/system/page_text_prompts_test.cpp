// The page's text prompt on the game's side: answers arrive through the main thread's queue, only for the prompt
// that is open, and a second prompt cancels the first.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/async/main_thread.h"
#include "host/system/page_text_prompts.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

using PageTextPromptsTest = test::HostTest;

// What the callbacks were given, each as "name:text" or "name:-" for a cancel.
struct Answers {
    std::vector<std::string> Got;

    PageTextAnswer To(std::string name) {
        return [this, name](std::optional<std::string> text) { Got.push_back(name + ":" + text.value_or("-")); };
    }
};

TEST_F(PageTextPromptsTest, AnAnswerReachesItsPromptBetweenFramesAndOnce) {
    PageTextPrompts prompts;
    Answers answers;
    const int id = prompts.Open(answers.To("code"));
    EXPECT_TRUE(prompts.IsOpen());
    prompts.Answer(id, "ab12");
    EXPECT_TRUE(answers.Got.empty()) << "not from inside the page's handler";
    EXPECT_FALSE(prompts.IsOpen());
    prompts.Answer(id, "again");
    MainThread::RunPending();
    EXPECT_EQ(answers.Got, std::vector<std::string>{"code:ab12"});

    const int cancelled = prompts.Open(answers.To("password"));
    prompts.Answer(cancelled, std::nullopt);
    prompts.Answer(cancelled + 1, "a prompt never opened");
    MainThread::RunPending();
    EXPECT_EQ(answers.Got, (std::vector<std::string>{"code:ab12", "password:-"}));
}

TEST_F(PageTextPromptsTest, ASecondPromptCancelsTheFirstAndTakesOnlyItsOwnAnswer) {
    PageTextPrompts prompts;
    Answers answers;
    const int first = prompts.Open(answers.To("first"));
    const int second = prompts.Open(answers.To("second"));
    EXPECT_NE(first, second);
    prompts.Answer(first, "late");
    EXPECT_TRUE(prompts.IsOpen()) << "the first prompt's answer does not close the second";
    prompts.Answer(second, "");
    MainThread::RunPending();
    EXPECT_EQ(answers.Got, (std::vector<std::string>{"first:-", "second:"})) << "an empty text is confirmed";
}

}  // namespace
}  // namespace tarvik
