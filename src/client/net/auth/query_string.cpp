#include "client/net/auth/query_string.h"

namespace tarvik::QueryString {
namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr std::string_view digits = "0123456789ABCDEF";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (Unreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
}

}  // namespace

std::string Build(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!value) {
            continue;
        }
        if (!out.empty()) {
            out += '&';
        }
        AppendEscaped(out, name);
        out += '=';
        AppendEscaped(out, *value);
    }
    return out;
}

Map Parse(std::string_view url) {
    Map map;
    if (url.empty()) {
        return map;
    }
    std::string_view query = url;
    if (std::size_t question = query.find('?'); question != std::string_view::npos) {
        query = query.substr(question + 1);
    }
    if (std::size_t hash = query.find('#'); hash != std::string_view::npos) {
        query = query.substr(0, hash);
    }
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) {
            continue;
        }
        std::size_t equals = piece.find('=');
        std::string name = Decode(piece.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : Decode(piece.substr(equals + 1));
        map.emplace(std::move(name), std::move(value));  // the first occurrence stays
    }
    return map;
}

std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> Find(const Map& query, std::string_view name) {
    auto it = query.find(name);
    if (it == query.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace tarvik::QueryString
