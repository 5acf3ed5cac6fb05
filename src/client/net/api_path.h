#pragma once

#include <string>
#include <string_view>

namespace tarvik {

/// Building request paths from values that come from outside (ids from the server, codes the player typed).
namespace ApiPath {

/// One path segment: every byte but the unreserved characters (letters, digits, "-", ".", "_", "~")
/// percent-encoded. Throws ApiException (status 0, "BAD_PATH_SEGMENT") for "." and "..", which would
/// change which resource the path names.
[[nodiscard]] std::string Segment(std::string_view value);

/// A query value, encoded as a segment is ("." and ".." are allowed here).
[[nodiscard]] std::string QueryValue(std::string_view value);

/// RFC 3986 percent-encoding of the UTF-8 bytes of everything but the unreserved characters; a space
/// becomes %20. Form fields use it too.
[[nodiscard]] std::string Escape(std::string_view value);

/// Whether a path (query included) may be appended to the API base: no control characters, spaces or
/// backslashes, and no segment that is "." or ".." (plain or percent-encoded) before the query.
[[nodiscard]] bool IsSafe(std::string_view path);

/// A base address or an issuer without the "/" characters it ends with, so that two spellings compare equal and a
/// path joins with exactly one slash.
[[nodiscard]] std::string WithoutTrailingSlashes(std::string_view url);

}  // namespace ApiPath
}  // namespace tarvik
