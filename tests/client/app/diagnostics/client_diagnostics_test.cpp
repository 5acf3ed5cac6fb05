/*
 * Checks how logged errors are reduced to short lines and kept as a history. Describe turns a
 * message, stack and kind into one line or nothing, Prepend puts that line on top of the older
 * ones, and ClientDiagnostics adds the time and version, drops quick repeats and stores the text
 * in the preferences. The clocks are set by hand so that stamps and the repeat window can be
 * checked exactly.
 */
#include "client/app/diagnostics/client_diagnostics.h"

#include <string>

#include "client/app/diagnostics/client_log_entry.h"
#include "client/support/app_test_fixture.h"

namespace tarvik {
namespace {

class ClientDiagnosticsTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Time::SetUtcMillis(1796306709000);  // 2026-12-03 14:05:09 UTC
        // The repeat window is measured against this clock, separately from the UTC time used in
        // the stamps. A test can therefore pass ten seconds while the stamps stay the same.
        Time::SetRealSinceStartup(100.0);
        ClientDiagnostics::Install();
    }
    void TearDown() override {
        ClientDiagnostics::Uninstall();
        // The history is static and would otherwise carry over into the next test.
        ClientDiagnostics::SetHistory({});
        Time::SetUtcMillis(std::nullopt);
        Time::SetRealSinceStartup(std::nullopt);
        AppTest::TearDown();
    }
};

TEST_F(ClientDiagnosticsTest, LongTextsAreScannedWithoutRecursion) {
    // A matcher that recurses once per character, as some regex engines do, would exhaust the
    // stack on texts of this size. The endless run of letters is not taken as an exception type,
    // so the kind "Error" stands in for it.
    std::string message(200000, 'a');
    message.append("Exception: x");
    std::string stack(200000, ' ');
    stack.append("Tarvik.A.B (");
    EXPECT_EQ(ClientLogEntry::Describe(message, stack, "Error"), "Error Tarvik.A.B");
}

TEST_F(ClientDiagnosticsTest, EntriesAreReducedToTypeFrameOrOnlineFailure) {
    const std::string requestId(32, 'a');
    struct Case {
        std::optional<std::string> Message;
        std::string Stack;
        std::string Kind;
        // No value means that the entry is not kept.
        std::optional<std::string> Line;
    };
    // An exception type loses its namespace and its message, so the path in the first case never
    // reaches the line. The frame is the first one that begins with "Tarvik.", which is why
    // Other.Thing.Run is passed over. Warnings are kept only in the strict online form: "code=-42"
    // passes, but the same line with " extra" behind it does not.
    const Case cases[] = {
        {"System.IO.IOException: disk full at /home/me", "  at Tarvik.Maps.MapLibrary.Load (x)\n", "Exception",
         "IOException Tarvik.Maps.MapLibrary.Load"},
        {"boom", "Other.Thing.Run ()\nTarvik.App.Run:Step (x)", "Error", "Error Tarvik.App.Run:Step"},
        {"something failed", "", "Error", "Error"},
        {"boom", "\nno frame of ours\n", "Error", "Error"},
        {"boom", "\n\n  at Tarvik.App.Boot (x)", "Error", "Error Tarvik.App.Boot"},
        {"boom", "Tarvik.A.B (x)", "Error", "Error Tarvik.A.B"},
        {"NullReferenceException: x", "", "Assert", "NullReferenceException"},
        {std::nullopt, "", "Exception", "Exception"},
        {"[Online] rooms.join code=-42", "", "Warning", "Online rooms.join code=-42"},
        {"[Online] auth.refresh HttpRequestException http=503 requestId=" + requestId, "", "Warning",
         "Online auth.refresh HttpRequestException http=503 requestId=" + requestId},
        {"[Online] rooms.join code=-42 extra", "", "Warning", std::nullopt},
        // A failure's own message may name hosts and paths: a warning that carries one is never kept.
        {"[Online] socket.receive WebSocketException: connection lost: reset by 10.0.0.7", "", "Warning", std::nullopt},
        {"[Online] socket.receive Exception: connection lost", "", "Warning", std::nullopt},
        {"[Online] Rooms.join code=1", "", "Warning", std::nullopt},
        {"[Online] " + std::string(160, 'a') + " code=1234", "", "Warning", std::nullopt},  // over 180
        {"plain warning", "", "Warning", std::nullopt},
        {"hello", "", "Log", std::nullopt},
    };
    for (const Case& c : cases) {
        // An absent message has to stay absent here, as it is a case of its own and not the same
        // as empty text.
        std::optional<std::string_view> message;
        if (c.Message.has_value()) {
            message = *c.Message;
        }
        EXPECT_EQ(ClientLogEntry::Describe(message, c.Stack, c.Kind), c.Line) << c.Message.value_or("(none)");
    }
}

TEST_F(ClientDiagnosticsTest, TheHistoryKeepsTheNewestTwentyFourLines) {
    // An empty history must not leave a line break at the end.
    EXPECT_EQ(ClientLogEntry::Prepend("new", ""), "new");
    EXPECT_EQ(ClientLogEntry::Prepend("new", "b\na"), "new\nb\na");
    std::string history;
    // The history runs from 24 at the top to 1 at the bottom, newest first. Adding "new" pushes
    // out the 1, so 24 lines remain.
    for (int i = 24; i >= 1; --i) {
        history += (history.empty() ? "" : "\n") + std::to_string(i);
    }
    std::string expected = "new";
    for (int i = 24; i >= 2; --i) {
        expected += "\n" + std::to_string(i);
    }
    EXPECT_EQ(ClientLogEntry::Prepend("new", history), expected);
}

TEST_F(ClientDiagnosticsTest, LoggedErrorsAreStampedStoredAndNotRepeatedWithinTenSeconds) {
    ClientDiagnostics::Install();  // a second install does not capture twice
    // Four entries leave two lines. Info is not kept, and the second FormatException is reduced to
    // the same line as the first, so it counts as a repeat although its text differs.
    Log::Info("just saying");
    Log::Warning("[Online] lobby.list code=7");
    Log::Error("FormatException: bad input 12345");
    Log::Error("FormatException: other text");
    EXPECT_EQ(ClientDiagnostics::History(),
              "2026-12-03 14:05:09Z  0.1.0  FormatException\n2026-12-03 14:05:09Z  0.1.0  Online lobby.list code=7");

    // 10.5 seconds after the first error, the same line is outside the repeat window and is stored
    // again.
    Time::SetRealSinceStartup(110.5);
    ClientDiagnostics::Capture("FormatException: again", "", ClientLogKind::Exception);
    EXPECT_TRUE(
        ClientDiagnostics::History().starts_with("2026-12-03 14:05:09Z  0.1.0  FormatException\n2026-12-03 "
                                                 "14:05:09Z  0.1.0  FormatException\n"));

    // The history survives a restart.
    Preferences::Reload();
    // A copy on purpose: the reset below replaces the text that History() refers to.
    std::string stored = ClientDiagnostics::History();  // NOLINT(performance-unnecessary-copy-initialization)
    // This empties the copy in memory but not the stored one, so the text compared below can only
    // come from what Install reads back.
    ClientDiagnostics::SetHistory({});
    ClientDiagnostics::Install();
    EXPECT_EQ(ClientDiagnostics::History(), stored);
    EXPECT_EQ(Preferences::GetString(ClientDiagnostics::Key), stored);
}

}  // namespace
}  // namespace tarvik
