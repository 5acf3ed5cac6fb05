/*
 * Tests the practice notebook, a JSON file with stars, stamps, trophies and postcards that the
 * archive store loads, updates and saves. Each Record call changes the state in memory and writes
 * the file if something changed; a reset followed by a load shows what really reached the disk.
 * The first tests cover counting and the file format. The later ones damage the file, block the
 * writing or kill the process, and check that what was on disk is not lost. The store is static,
 * so every test starts and ends with a reset.
 */
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "client/net/json_view.h"
#include "client/services/archive/archive_store.h"
#include "client/support/loc_fixture.h"
#include "core/contracts/archive_summary.h"
#include "host/app/log.h"
#include "host/app/time.h"

namespace tarvik {
namespace {

// Returns the bytes unchanged. A file that cannot be opened reads as an empty string, so a
// comparison fails where an exception might be expected.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the store can read the text right after. The folder has to exist, since a stream creates none.
void WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test a store with nothing loaded, a fixed clock for the saved times, and a list of
// the warnings logged meanwhile.
class NotebookTest : public test::LocTest {
protected:
    void SetUp() override {
        LocTest::SetUp();
        // The store's state outlives a test, so whatever an earlier one loaded has to be dropped
        // first.
        ArchiveStore::ResetForTests();
        Time::SetUtcMillis(1767225600123);  // 2026-01-01T00:00:00.123Z
        _log = Log::Subscribe([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Warning) {
                Warnings.emplace_back(line);
            }
        });
        Log::SetEcho(false);
    }
    void TearDown() override {
        Log::SetEcho(true);
        // The handler writes to this fixture, so it must be unsubscribed before the fixture goes
        // away.
        _log.Reset();
        Time::SetUtcMillis(std::nullopt);
        ArchiveStore::ResetForTests();
        LocTest::TearDown();
    }

    // Lists the names in the notebook's folder, which must exist. Directory order is not defined,
    // hence the sort; callers compare the whole list or pick by index.
    static std::vector<std::filesystem::path> Beside() {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(ArchiveStore::Path().parent_path())) {
            files.push_back(entry.path().filename());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    std::vector<std::string> Warnings;

private:
    Subscription _log;
};

SeatSummary Seat(int seat, int kills) {
    SeatSummary s;
    s.Seat = seat;
    s.Kills = kills;
    return s;
}

TEST_F(NotebookTest, EmptyThenFirstSetWritesTheFileInOrder) {
    EXPECT_EQ(ArchiveStore::PracticeStars(), 0);
    EXPECT_EQ(ArchiveStore::PracticeLevel(), 1);
    ArchiveSummary summary;
    SeatSummary human = Seat(0, 1);
    ShellSummary shell;
    shell.WeaponId = "standard";
    shell.Fired = 2;
    shell.Hits = 1;
    human.Shells.push_back(shell);
    human.DisastersReused = {"quake"};
    // Seen disasters keep this order in the file. The unknown name is dropped without an error.
    human.DisastersSeen = {"rain", "quake", "not_a_disaster"};
    human.PersonasMet = {"doc"};
    human.PersonasBeaten = {"doc"};
    summary.Seats.push_back(human);
    summary.Seats.push_back(Seat(1, 0));
    // Humans are seat numbers, and placements are indexed by seat. Seat 0 came first here; seat 1
    // is not human, so nothing is recorded for it.
    const std::vector<int> humans = {0};
    const std::vector<int> placements = {1, 2};
    ArchiveStore::RecordLocalSet(&summary, humans, std::string("three-islands"), std::nullopt, placements);

    EXPECT_EQ(ArchiveStore::PracticeStars(), 3);
    ASSERT_EQ(ArchiveStore::Postcards().size(), 1u);
    EXPECT_EQ(ArchiveStore::Postcards()[0].Placement, 1);
    EXPECT_EQ(ArchiveStore::Postcards()[0].WeatherCode, "off");
    // Stamps are sums of single marks. Met is 1 and beaten 2, so the persona has 3; fired and hit
    // give the weapon 3 the same way. Quake has 1 for seen and 8 for reused, 9 in all, while rain
    // was only seen.
    EXPECT_EQ(ReadFile(ArchiveStore::Path()),
              "{\"schemaVersion\":1,\"practiceStars\":3,\"updatedAt\":\"2026-01-01T00:00:00.1230000+00:00\","
              "\"entries\":{\"standard\":3},\"personas\":{\"doc\":3},\"disasters\":{\"rain\":1,\"quake\":9},"
              "\"trophies\":{},\"postcards\":[{\"mapSlug\":\"three-islands\",\"weatherCode\":\"off\","
              "\"rarity\":\"epic\",\"stampCode\":\"no_damage\",\"placement\":1,"
              "\"createdAt\":\"2026-01-01T00:00:00.1230000+00:00\"}]}");
    // The notebook is alone in its folder, so saving leaves no temporary file behind.
    EXPECT_EQ(Beside(), std::vector<std::filesystem::path>{"archive-practice.json"});
    EXPECT_TRUE(Warnings.empty());

    // The notebook reads back as it was written.
    ArchiveStore::ResetForTests();
    ArchiveStore::EnsureLoaded();
    EXPECT_EQ(ArchiveStore::PracticeStars(), 3);
    EXPECT_EQ(ArchiveStore::Get(ArchiveStore::DisasterStamps(), "quake"), 9);
    // A code without a stamp reads as 0.
    EXPECT_EQ(ArchiveStore::Get(ArchiveStore::DisasterStamps(), "fog"), 0);
    EXPECT_EQ(ArchiveStore::Postcards()[0].MapSlug, "three-islands");
}

TEST_F(NotebookTest, PostcardsKeepTheThirtyNewest) {
    std::string cards;
    for (int i = 0; i < 35; ++i) {
        cards += (i > 0 ? "," : "") + std::string("{\"mapSlug\":\"m") + std::to_string(i) + "\"}";
    }
    // 4294967298 is 2 to the power of 32 plus 2, so 2 remains.
    cards += ",{\"placement\":4294967298}";  // a 32-bit field keeps the low bits
    WriteFile(ArchiveStore::Path(), "{\"practiceStars\":399,\"postcards\":[" + cards + "]}");
    ArchiveStore::EnsureLoaded();
    // Loading does not trim: all 35 cards and the extra one are kept until the next set is
    // recorded. Fields a card lacks get defaults, such as the common rarity.
    EXPECT_EQ(ArchiveStore::Postcards().size(), 36u);
    EXPECT_EQ(ArchiveStore::Postcards()[3].Rarity, "common");
    EXPECT_EQ(ArchiveStore::Postcards()[35].Placement, 2);
    EXPECT_EQ(ArchiveStore::PracticeLevel(), 20);
    ArchiveSummary summary;
    summary.Seats.push_back(Seat(0, 0));
    summary.Seats.push_back(Seat(1, 2));
    // The second human adds stamps but no postcard or stars; a seat beyond the placements is no winner.
    const std::vector<int> humans = {0, 1};
    const std::vector<int> placements = {};
    ArchiveStore::RecordLocalSet(&summary, humans, std::nullopt, std::string("chaos"), placements);
    // The new card goes to the front and the list is cut to 30. The old cards move down by one, so
    // m0 is at 1 and m28 at 29, and m29 and later are gone.
    ASSERT_EQ(ArchiveStore::Postcards().size(), 30u);
    EXPECT_EQ(ArchiveStore::Postcards()[0].Placement, 0);
    EXPECT_EQ(ArchiveStore::Postcards()[0].WeatherCode, "chaos");
    EXPECT_EQ(ArchiveStore::Postcards()[1].MapSlug, "m0");
    EXPECT_EQ(ArchiveStore::Postcards()[29].MapSlug, "m28");
    // With no placements seat 0 is not a winner, so the stars stay as loaded.
    EXPECT_EQ(ArchiveStore::PracticeStars(), 399);
}

TEST_F(NotebookTest, QuotesAndTrophiesSaveOnlyOnChange) {
    ArchiveStore::RecordPersonaQuote("doc");
    const std::string first = ReadFile(ArchiveStore::Path());
    // The saved time would change with any new save, so equal text proves that none took place.
    Time::SetUtcMillis(1767225609000);
    ArchiveStore::RecordPersonaQuote("doc");
    ArchiveStore::RecordPersonaQuote("nobody");
    EXPECT_EQ(ReadFile(ArchiveStore::Path()), first);
    // The quote mark is 4, and setting it twice does not add up. The unknown persona gets no
    // stamp.
    EXPECT_EQ(ArchiveStore::Get(ArchiveStore::PersonaStamps(), "doc"), 4);

    const std::vector<std::string> none = {"", ""};
    ArchiveStore::RecordTrophies(none);
    EXPECT_EQ(ReadFile(ArchiveStore::Path()), first);
    // Trophies are counted, unlike stamps: the code given twice counts 2. Empty codes are skipped.
    const std::vector<std::string> codes = {"survivor", "survivor", ""};
    ArchiveStore::RecordTrophies(codes);
    EXPECT_EQ(ArchiveStore::Get(ArchiveStore::Trophies(), "survivor"), 2);
    EXPECT_NE(ReadFile(ArchiveStore::Path()), first);
    EXPECT_EQ(ArchiveStore::TrophyStars(25), 3);
    EXPECT_EQ(ArchiveStore::TrophyStars(4), 1);
}

// An edited or damaged notebook may hold the largest counts a 32-bit field can: they stay there.
TEST_F(NotebookTest, CountsAtTheLargestValueStayThere) {
    // The stars start one below the largest 32-bit value and survivor starts at it, so plain
    // addition would overflow. Sniper shows that a negative count is kept and raised as usual,
    // from -3 to -2.
    WriteFile(ArchiveStore::Path(),
              "{\"practiceStars\":2147483646,\"trophies\":{\"survivor\":2147483647,\"sniper\":-3}}");
    const std::vector<std::string> codes = {"survivor", "survivor", "sniper"};
    ArchiveStore::RecordTrophies(codes);
    EXPECT_EQ(ArchiveStore::Get(ArchiveStore::Trophies(), "survivor"), 2147483647);
    EXPECT_EQ(ArchiveStore::Get(ArchiveStore::Trophies(), "sniper"), -2);

    ArchiveSummary summary;
    summary.Seats.push_back(Seat(0, 1));
    const std::vector<int> humans = {0};
    const std::vector<int> placements = {1};
    ArchiveStore::RecordLocalSet(&summary, humans, std::nullopt, std::nullopt, placements);
    EXPECT_EQ(ArchiveStore::PracticeStars(), 2147483647);
    // Level 20 was already reached with 399 stars, so the largest count does not lead beyond it.
    EXPECT_EQ(ArchiveStore::PracticeLevel(), 20);

    // A count already at the top changes nothing, so nothing is saved for it.
    const std::string saved = ReadFile(ArchiveStore::Path());
    EXPECT_NE(saved.find("\"practiceStars\":2147483647,"), std::string::npos);
    EXPECT_NE(saved.find("\"survivor\":2147483647"), std::string::npos);
    // Again the clock moves on, so a needless save would show in the text.
    Time::SetUtcMillis(1767225609000);
    const std::vector<std::string> top = {"survivor"};
    ArchiveStore::RecordTrophies(top);
    EXPECT_EQ(ReadFile(ArchiveStore::Path()), saved);
}

// Whatever could not be read is kept beside the notebook before a save replaces it.
TEST_F(NotebookTest, UnreadableNotebookIsCopiedAsideBeforeTheSave) {
    // Kept tells whether a copy is expected. An array is valid JSON but no notebook, so it is kept
    // as well; an empty file has nothing worth keeping.
    const struct {
        const char* Name;
        const char* Text;
        bool Kept;
    } cases[] = {
        {"not JSON", "{\"practiceStars\":12,\"entri", true},
        {"an array", "[]", true},
        {"empty", "", false},
        {"a notebook", "{\"practiceStars\":12}", false},
    };
    for (const auto& c : cases) {
        ArchiveStore::ResetForTests();
        // Clears away the copy of the case before, which would spoil the file count. The folder is
        // then made again for WriteFile.
        std::filesystem::remove_all(ArchiveStore::Path().parent_path());
        std::filesystem::create_directories(ArchiveStore::Path().parent_path());
        WriteFile(ArchiveStore::Path(), c.Text);
        ArchiveStore::EnsureLoaded();
        // Text that cannot be parsed is not a failed load. That flag is for a file that cannot be
        // read at all, and it blocks saving, as the next test shows.
        EXPECT_FALSE(ArchiveStore::LoadFailed()) << c.Name;
        ArchiveStore::RecordPersonaQuote("doc");
        EXPECT_FALSE(ArchiveStore::SaveFailed()) << c.Name;
        EXPECT_TRUE(JsonView::Parse(ReadFile(ArchiveStore::Path())).IsObject()) << c.Name;
        const std::vector<std::filesystem::path> files = Beside();
        // Has to stop the test on a mismatch, because files[1] is read below.
        ASSERT_EQ(files.size(), c.Kept ? 2u : 1u) << c.Name;
        if (c.Kept) {
            // The copy's name extends the notebook's, so it sorts after it.
            EXPECT_EQ(ReadFile(ArchiveStore::Path().parent_path() / files[1]), c.Text) << c.Name;
        }
        // Once kept, later saves replace the notebook of this process alone.
        ArchiveStore::RecordPersonaQuote("chef");
        EXPECT_EQ(Beside().size(), c.Kept ? 2u : 1u) << c.Name;
    }
}

TEST_F(NotebookTest, NotebookThatCannotBeReadIsNeverReplaced) {
    // A folder where the file should be: reading fails, and so does keeping a copy, so nothing is saved.
    std::filesystem::create_directories(ArchiveStore::Path());
    ArchiveStore::EnsureLoaded();
    EXPECT_TRUE(ArchiveStore::LoadFailed());
    ASSERT_FALSE(Warnings.empty());
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the system's own message open.
    EXPECT_EQ(Warnings[0].rfind("practice notebook load failed: ", 0), 0u) << Warnings[0];
    ArchiveStore::RecordPersonaQuote("doc");
    EXPECT_TRUE(ArchiveStore::SaveFailed());
    // The folder still being there shows that the save did not remove it to make room.
    EXPECT_TRUE(std::filesystem::is_directory(ArchiveStore::Path()));
    EXPECT_EQ(Warnings.back().rfind("practice notebook save failed: ", 0), 0u) << Warnings.back();
}

TEST_F(NotebookTest, FullDiskLeavesTheNotebookAsItWas) {
    ArchiveStore::RecordPersonaQuote("doc");
    const std::string before = ReadFile(ArchiveStore::Path());
    // A save writes to this name first and replaces the notebook only once the text is complete. A
    // link placed there beforehand makes just that step fail.
    std::filesystem::path temporary = ArchiveStore::Path();
    temporary += ".tmp";
    // Every write to the temporary file now fails as on a full disk.
    std::filesystem::create_symlink("/dev/full", temporary);
    ArchiveStore::RecordPersonaQuote("chef");
    EXPECT_TRUE(ArchiveStore::SaveFailed());
    ASSERT_FALSE(Warnings.empty());
    EXPECT_EQ(Warnings.back(), "practice notebook save failed: No space left on device");
    EXPECT_EQ(ReadFile(ArchiveStore::Path()), before);
    // The status is taken of the link itself; following it would find the device, which always
    // exists. The failed save must remove the link, or the next save would run into it again.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
    // The next save that can write brings the notebook up to date.
    const std::vector<std::string> codes = {"tank"};
    ArchiveStore::RecordTrophies(codes);
    EXPECT_FALSE(ArchiveStore::SaveFailed());
    ArchiveStore::ResetForTests();
    ArchiveStore::EnsureLoaded();
    // This quote was recorded while the disk was full. It stayed in memory, so the later trophy
    // save wrote it too.
    EXPECT_EQ(ArchiveStore::Get(ArchiveStore::PersonaStamps(), "chef"), 4);
    EXPECT_EQ(ArchiveStore::Get(ArchiveStore::Trophies(), "tank"), 1);
}

TEST_F(NotebookTest, KilledDuringSavesTheNotebookStaysWhole) {
    ArchiveStore::RecordPersonaQuote("doc");
    // Different delays let the kill land at different points of a save.
    for (int delayMs : {1, 7, 23, 61}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves as fast as it can until it is killed.
            const std::vector<std::string> codes = {std::string(200, 'x')};
            // Trophies count up, so every call really saves; a repeated quote would not. The loop
            // has no exit, which keeps the child from running on into the rest of the test
            // program.
            for (;;) {
                ArchiveStore::RecordTrophies(codes);
            }
        }
        ::usleep(static_cast<useconds_t>(delayMs) * 1000u);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirms that the child was still saving when killed and had not ended by itself.
        ASSERT_TRUE(WIFSIGNALED(status));
        // The file is read directly, since this process's store knows nothing of the child's
        // saves. It may hold the state before or after any save, but never half of one.
        const JsonView root = JsonView::Parse(ReadFile(ArchiveStore::Path()));
        ASSERT_TRUE(root.IsObject()) << "after " << delayMs << " ms";
        // The quote was saved before the first fork, so every version of the file has to contain
        // it.
        EXPECT_EQ(root["personas"]["doc"].Long(0), 4);
    }
}

}  // namespace
}  // namespace tarvik
