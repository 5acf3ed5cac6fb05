#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/archive/practice_postcard.h"
#include "client/services/archive/stamp_map.h"

namespace tarvik {

class JsonView;
class JsonWriter;
struct ArchiveSummary;

/// The practice notebook: what local matches earned on this device (stamps on shells, disasters and personas,
/// award counts, practice stars and the last 30 postcards), loaded from "archive-practice.json" in the data folder
/// once and written back whole after every change. A save goes through a temporary file that is flushed to disk
/// and renamed over the notebook, so a crash or a full disk leaves the old notebook as it was. A notebook that
/// could not be read, or did not hold a JSON object, is copied aside before a save replaces it. Main thread only.
class ArchiveStore {
public:
    ArchiveStore() = delete;

    static constexpr int32_t SchemaVersion = 1;
    static constexpr int MaxPostcards = 30;
    static constexpr int MaxLevel = 20;
    static constexpr int StarsPerLevel = 20;
    static constexpr std::string_view FileName = "archive-practice.json";

    /// Loads the file on the first call; later calls do nothing, also after a failure.
    static void EnsureLoaded();
    /// Writes the whole notebook; a failure sets SaveFailed and leaves the file on disk as it was.
    static void Save();

    /// The end of a local set: stamps for every human seat, and for the first of them a postcard and stars.
    /// `placements` is indexed by seat (1 = winner, 0 = none). Nothing without summary or human seats.
    static void RecordLocalSet(const ArchiveSummary* summary, std::span<const int> humanSeats,
                               const std::optional<std::string>& mapSlug, const std::optional<std::string>& weatherCode,
                               std::span<const int> placements);
    /// An AI persona spoke in a local match: its third stamp.
    static void RecordPersonaQuote(std::string_view code);
    /// Awards won by human seats in a round of a local match, one entry per award; empty codes are skipped. Counts,
    /// like the stars, stop at the largest 32-bit value.
    static void RecordTrophies(std::span<const std::string> awardCodes);

    /// The value stored under the key; 0 when absent.
    [[nodiscard]] static int32_t Get(const StampMap& map, std::string_view key);
    /// 3 for 25 or more, 2 for 5 to 24, 1 for 1 to 4, 0 otherwise.
    [[nodiscard]] static int32_t TrophyStars(int32_t count);
    /// Every member of a JSON object sets the entry of its name to its integer value (0 when not one); anything
    /// but an object is ignored.
    static void ReadStamps(const JsonView& raw, StampMap& into);
    /// The map as the named member object.
    static void WriteStamps(JsonWriter& w, std::string_view name, const StampMap& stamps);

    [[nodiscard]] static int32_t PracticeStars();
    static void SetPracticeStars(int32_t stars);
    /// min(20, stars / 20 + 1).
    [[nodiscard]] static int32_t PracticeLevel();
    [[nodiscard]] static bool LoadFailed();
    [[nodiscard]] static bool SaveFailed();
    [[nodiscard]] static const StampMap& ShellStamps();
    [[nodiscard]] static const StampMap& PersonaStamps();
    [[nodiscard]] static const StampMap& DisasterStamps();
    [[nodiscard]] static const StampMap& Trophies();
    /// Newest first.
    [[nodiscard]] static const std::vector<PracticePostcard>& Postcards();
    /// The time text of the last load or save.
    [[nodiscard]] static const std::string& UpdatedAt();

    /// The notebook file in the data folder.
    [[nodiscard]] static std::filesystem::path Path();

    /// Forgets everything, as before the first load (tests).
    static void ResetForTests();
};

}  // namespace tarvik
