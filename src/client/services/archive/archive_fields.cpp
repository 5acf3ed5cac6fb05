/*
 * Wraps the JsonView readers in one set of conversions, so that the archive records treat absent
 * and mistyped members alike.
 */
#include "client/services/archive/archive_fields.h"

#include "client/net/json_view.h"

namespace tarvik::ArchiveFields {

std::string Text(const JsonView& v, std::string_view fallback) {
    return v.Str(fallback);
}

std::optional<std::string> TextOrNull(const JsonView& v) {
    // Keeps a missing text apart from an empty one, which Text with an empty fallback cannot do.
    return v.Str(std::nullopt);
}

int64_t Int64(const JsonView& v, int64_t fallback) {
    return v.Long(fallback);
}

int32_t Int32(const JsonView& v, int32_t fallback) {
    // Wraps like the server's 32-bit fields: the low 32 bits of the value, never undefined narrowing.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v.Long(fallback))));
}

bool Flag(const JsonView& v, bool fallback) {
    return v.Bool(fallback);
}

std::vector<std::string> Texts(const JsonView& v) {
    std::vector<std::string> texts;
    // Skipped elements leave no gap, so positions in the result may differ from those in the
    // array.
    for (const JsonView item : v.Items()) {
        std::optional<std::string> text = item.Str(std::nullopt);
        if (text.has_value() && !text->empty()) {
            texts.push_back(std::move(*text));
        }
    }
    return texts;
}

}  // namespace tarvik::ArchiveFields
