/*
 * Decides from raw JSON and version numbers whether a sync answer may be applied, whether a
 * receipt commits a command, and whether another sync should follow at once. Validation throws
 * instead of returning a verdict, so a caller that gets past it holds either a snapshot at the
 * head or a gapless run of batches. The functions keep no state.
 */
#include "client/services/online/match/match_sync_protocol.h"

#include <optional>
#include <string>

#include "client/net/json_view.h"
#include "client/services/online/wire/ordinal_text.h"
#include "core/contracts/errors.h"

namespace tarvik::MatchProtocol {

namespace {

[[noreturn]] void Fail(std::string_view message) {
    throw FormatError(std::string(message));
}

bool ValidHeader(const JsonView& value, std::string_view matchId, std::int64_t head) {
    if (head < 0) {
        return false;
    }
    std::optional<std::string> id = value["matchId"].Str(std::nullopt);
    if (!id.has_value() || !OrdinalText::EqualsIgnoreCase(*id, matchId)) {
        return false;
    }
    std::optional<std::string> mapVersion = value["mapVersionId"].Str(std::nullopt);
    return mapVersion.has_value() && !mapVersion->empty() && value["seats"].IsArray();
}

}  // namespace

void ValidateSync(const JsonView& value, std::string_view matchId, std::int64_t after) {
    // The fallback -1 makes a missing version fail the head < 0 test, while a real version 0
    // passes.
    std::int64_t head = value["headVersion"].Long(-1);
    if (!ValidHeader(value, matchId, head)) {
        Fail(InvalidSync);
    }
    std::optional<std::string> format = value["format"].Str(std::nullopt);
    JsonView snapshot = value["snapshot"];
    // A fitting snapshot is accepted whatever version was asked after.
    if (format == "snapshot" && snapshot["version"].Long(-1) == head && snapshot["battle"].IsObject()) {
        return;
    }
    JsonView events = value["events"];
    // after <= head, so the difference cannot overflow.
    if (after > 0 && format == "events" && events.IsArray() && head >= after &&
        static_cast<std::int64_t>(events.Count()) == head - after) {
        std::int64_t expected = after;
        // With after 5 and head 8 there must be three batches, numbered 6, 7 and 8 in that order.
        for (JsonView batch : events.Items()) {
            ++expected;
            if (batch["version"].Long(-1) != expected) {
                Fail(NonConsecutiveSync);
            }
        }
        return;
    }
    Fail(IncompleteSync);
}

bool Confirmed(const JsonView& receipt, std::string_view commandId, std::int64_t expectedVersion) {
    if (commandId.empty()) {
        return false;
    }
    std::optional<std::string> id = receipt["commandId"].Str(std::nullopt);
    if (!id.has_value() || !OrdinalText::EqualsIgnoreCase(*id, commandId)) {
        return false;
    }
    // A missing result compares unequal to the text, so it is refused too.
    if (receipt["result"].Str(std::nullopt) != "committed") {
        return false;
    }
    std::optional<std::int64_t> accepted = receipt["acceptedVersion"].LongOrNull();
    // Compared as accepted - 1 so that the largest expected version cannot overflow.
    return accepted.has_value() && *accepted - 1 == expectedVersion;
}

bool NeedsCatchUp(std::int64_t appliedBefore, std::int64_t applied, std::int64_t announcedBefore,
                  std::int64_t announced) {
    // Applied 7 to 9 with 10 announced polls again. Staying at 7 with 10 announced before and
    // after does not, which prevents a tight loop without progress.
    return applied < announced && (appliedBefore < applied || announcedBefore < announced);
}

}  // namespace tarvik::MatchProtocol
