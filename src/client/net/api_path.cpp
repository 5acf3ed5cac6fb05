#include "client/net/api_path.h"

#include "client/net/api_error.h"
#include "client/net/api_exception.h"

namespace tarvik {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// "." or ".." as written or with its dots percent-encoded: both name another resource once decoded.
bool IsDotSegment(std::string_view segment) {
    std::string decoded;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] == '%' && i + 2 < segment.size() && segment[i + 1] == '2' &&
            (segment[i + 2] == 'e' || segment[i + 2] == 'E')) {
            decoded += '.';
            i += 2;
        } else {
            decoded += segment[i];
        }
    }
    return decoded == "." || decoded == "..";
}

}  // namespace

namespace ApiPath {

std::string Escape(std::string_view value) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0f];
        }
    }
    return out;
}

std::string Segment(std::string_view value) {
    if (value == "." || value == "..") {
        throw ApiException(ApiError::Local(0, "BAD_PATH_SEGMENT"));
    }
    return Escape(value);
}

std::string QueryValue(std::string_view value) {
    return Escape(value);
}

bool IsSafe(std::string_view path) {
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '\\' || c == '#') {
            return false;
        }
    }
    std::string_view route = path.substr(0, path.find('?'));
    std::size_t start = 0;
    while (start <= route.size()) {
        std::size_t end = route.find('/', start);
        std::string_view segment =
            route.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (IsDotSegment(segment)) {
            return false;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return true;
}

std::string WithoutTrailingSlashes(std::string_view url) {
    while (!url.empty() && url.back() == '/') {
        url.remove_suffix(1);
    }
    return std::string(url);
}

}  // namespace ApiPath
}  // namespace tarvik
