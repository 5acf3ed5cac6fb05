#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik {

/// Building and reading URL queries.
namespace QueryString {

/// Names and values in the order written; a field without a value is left out.
using Fields = std::vector<std::pair<std::string, std::optional<std::string>>>;
/// A parsed query; names compare ordinally.
using Map = std::map<std::string, std::string, std::less<>>;

/// "name=value" pairs joined by "&", both percent-encoded (RFC 3986 unreserved characters kept, UTF-8, a space as
/// "%20"); fields without a value are left out, an empty value gives "name=".
[[nodiscard]] std::string Build(const Fields& fields);
/// The query of a URL (what follows the first "?", or the whole text without one; cut at "#"). Empty pieces are
/// skipped, a piece without "=" has the value "", and the first occurrence of a name wins.
[[nodiscard]] Map Parse(std::string_view url);
/// "+" as a space, then percent escapes decoded; an escape that is not valid stays as written.
[[nodiscard]] std::string Decode(std::string_view text);
/// The value of a name in a parsed query, or none.
[[nodiscard]] std::optional<std::string> Find(const Map& query, std::string_view name);

}  // namespace QueryString
}  // namespace tarvik
