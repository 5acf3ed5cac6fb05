/*
 * Joins the present fields into one escaped form body and wraps it in a POST request.
 */
#include "client/net/http_request_spec.h"

#include "client/net/api_path.h"

namespace tarvik {

HttpRequestSpec HttpRequestSpec::Form(std::string url,
                                      const std::vector<std::pair<std::string, std::optional<std::string>>>& fields) {
    std::string text;
    for (const auto& [name, value] : fields) {
        // No value drops the field, while an empty value stays as "name=".
        if (!value) {
            continue;
        }
        // Tests the text, not the position, so a skipped first field leaves no leading "&".
        if (!text.empty()) {
            text += '&';
        }
        text += ApiPath::Escape(name);
        text += '=';
        text += ApiPath::Escape(*value);
    }
    HttpRequestSpec spec;
    spec.Method = "POST";
    spec.Url = std::move(url);
    // Set even when no field remains: the body is then empty, not absent.
    spec.Body = std::vector<std::uint8_t>(text.begin(), text.end());
    spec.ContentType = "application/x-www-form-urlencoded";
    return spec;
}

}  // namespace tarvik
