#include "client/app/diagnostics/client_log_entry.h"

#include <regex>

#include "core/text/utf16.h"

namespace tarvik {
namespace {

constexpr std::string_view OnlinePrefix = "[Online] ";
constexpr std::size_t MaxOnlineUnits = 180;

// Without the multi-line flag ^ and $ hold only at the ends of the text, as \A and \z do.
const std::regex& Network() {
    static const std::regex pattern(
        R"(^\[Online\] ([a-z.]{1,40} (?:[A-Za-z]{1,55}Exception(?: http=-?[0-9]{1,4})?(?: requestId=[a-f0-9]{32})?|code=-?[0-9]{1,6}))$)");
    return pattern;
}

const std::regex& ExceptionName() {
    static const std::regex pattern(R"(^(?:[a-zA-Z0-9_]+\.)*([a-zA-Z0-9_]{1,64}Exception):)");
    return pattern;
}

const std::regex& Frame() {
    static const std::regex pattern(R"((?:^|\n)\s*(?:at )?(Tarvik\.[A-Za-z0-9_.+<>:]{2,128})[ (])");
    return pattern;
}

}  // namespace

std::optional<std::string> ClientLogEntry::Describe(std::optional<std::string_view> message, std::string_view stack,
                                                    std::string_view kind) {
    if (kind == "Warning") {
        if (!message.has_value() || Utf16::Length(*message) > MaxOnlineUnits || !message->starts_with(OnlinePrefix)) {
            return std::nullopt;
        }
        std::match_results<std::string_view::const_iterator> match;
        if (!std::regex_match(message->begin(), message->end(), match, Network())) {
            return std::nullopt;
        }
        return "Online " + match[1].str();
    }
    if (kind != "Exception" && kind != "Error" && kind != "Assert") {
        return std::nullopt;
    }
    std::string name(kind);
    std::match_results<std::string_view::const_iterator> match;
    if (message.has_value() && std::regex_search(message->begin(), message->end(), match, ExceptionName())) {
        name = match[1].str();
    }
    if (std::regex_search(stack.begin(), stack.end(), match, Frame())) {
        return name + " " + match[1].str();
    }
    return name;
}

std::string ClientLogEntry::Prepend(std::string_view line, std::string_view history) {
    if (history.empty()) {
        return std::string(line);
    }
    // The first Capacity - 1 lines stay: cut just before the (Capacity - 1)th newline.
    std::size_t cut = std::string_view::npos;
    std::size_t position = 0;
    for (int newlines = 0; newlines < Capacity - 1; ++newlines) {
        std::size_t found = history.find('\n', position);
        if (found == std::string_view::npos) {
            cut = std::string_view::npos;
            break;
        }
        cut = found;
        position = found + 1;
    }
    std::string_view kept = cut == std::string_view::npos ? history : history.substr(0, cut);
    std::string result(line);
    result += '\n';
    result += kept;
    return result;
}

}  // namespace tarvik
