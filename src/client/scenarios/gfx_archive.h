#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "client/services/archive/archive_postcard_view.h"

namespace tarvik {

class ArchiveScreen;
class OnlineSession;

/// Fixtures of the archive art review: a veteran's or a new player's archive written into a session that never
/// signs in, the screen's view state set by name, and the sheet of every insignia, sixteen postcards and the five
/// postcard themes.
namespace GfxArchive {

/// A view-state value: a tab number, a switch, or a text (none for "no selection").
using Value = std::variant<int32_t, bool, std::optional<std::string>>;

/// The tab names by tab number.
inline constexpr std::string_view TabNames[] = {"career", "medals", "codex", "postcards", "showcase"};

/// Writes the screen's view state "_tab", "_selected", "_page", "_codexKind" or "_practiceView"; false for any
/// other field or a value of the wrong kind.
bool GfxSet(ArchiveScreen& target, std::string_view field, const Value& value);
/// The veteran's (full) or the new player's archive: snapshot, the three entry lists, and for the veteran the
/// challenges and ten postcards.
void GfxFill(OnlineSession& session, bool full);
/// `count` fixture postcards pc1, pc2...
[[nodiscard]] std::vector<ArchivePostcardView> GfxPostcards(int count);
/// Draws the art sheet in a GUI pass.
[[nodiscard]] std::function<void()> GfxSheet();

}  // namespace GfxArchive
}  // namespace tarvik
