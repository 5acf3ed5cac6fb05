#include "client/app/diagnostics/client_log_entry.h"

#include "core/text/ascii_blank.h"
#include "core/text/utf16.h"

namespace tarvik {
namespace {

constexpr std::string_view OnlinePrefix = "[Online] ";
constexpr std::size_t MaxOnlineUnits = 180;

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsLetter(char c) {
    return IsLower(c) || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsWord(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f');
}
bool IsFrameChar(char c) {
    return IsWord(c) || c == '.' || c == '+' || c == '<' || c == '>' || c == ':';
}

constexpr std::string_view ExceptionSuffix = "Exception";

/// Length of the run of characters from `at` that satisfy the test.
template <typename Test>
std::size_t RunLength(std::string_view text, std::size_t at, Test test) {
    std::size_t end = at;
    while (end < text.size() && test(text[end])) {
        ++end;
    }
    return end - at;
}

/// Consumes `word` at `at`; false when it is not there.
bool Take(std::string_view text, std::size_t& at, std::string_view word) {
    if (text.substr(at, word.size()) != word) {
        return false;
    }
    at += word.size();
    return true;
}

/// An optional minus and `minDigits` to `maxDigits` digits.
bool TakeNumber(std::string_view text, std::size_t& at, std::size_t maxDigits) {
    std::size_t start = at;
    if (at < text.size() && text[at] == '-') {
        ++start;
    }
    std::size_t digits = RunLength(text, start, IsDigit);
    if (digits < 1 || digits > maxDigits) {
        return false;
    }
    at = start + digits;
    return true;
}

// The patterns below are matched by hand: the library's patterns have no anchors for the ends of the text and
// recurse on long input.

/// Whether a network warning's text after the prefix has the form "op.name SomeException[ http=N][ requestId=HEX]"
/// or "op.name code=N", ending there.
bool IsNetworkSummary(std::string_view rest) {
    std::size_t at = RunLength(rest, 0, [](char c) { return IsLower(c) || c == '.'; });
    if (at < 1 || at > 40 || !Take(rest, at, " ")) {
        return false;
    }
    if (Take(rest, at, "code=")) {
        return TakeNumber(rest, at, 6) && at == rest.size();
    }
    std::size_t letters = RunLength(rest, at, IsLetter);
    std::string_view name = rest.substr(at, letters);
    if (!name.ends_with(ExceptionSuffix) || name.size() - ExceptionSuffix.size() < 1 ||
        name.size() - ExceptionSuffix.size() > 55) {
        return false;
    }
    at += letters;
    if (Take(rest, at, " http=") && !TakeNumber(rest, at, 4)) {
        return false;
    }
    if (Take(rest, at, " requestId=")) {
        if (RunLength(rest, at, IsHex) != 32) {
            return false;
        }
        at += 32;
    }
    return at == rest.size();
}

/// The exception's type at the start of a message "Some.Namespace.NameException: ...", without its namespace.
std::optional<std::string_view> ExceptionName(std::string_view message) {
    std::size_t run = RunLength(message, 0, [](char c) { return IsWord(c) || c == '.'; });
    if (run == 0 || run >= message.size() || message[run] != ':') {
        return std::nullopt;
    }
    std::string_view dotted = message.substr(0, run);
    std::size_t lastDot = dotted.rfind('.');
    std::string_view name = lastDot == std::string_view::npos ? dotted : dotted.substr(lastDot + 1);
    std::string_view qualifier = lastDot == std::string_view::npos ? std::string_view() : dotted.substr(0, lastDot);
    // Every namespace part is non-empty.
    if (lastDot != std::string_view::npos) {
        if (qualifier.empty() || qualifier.front() == '.' || qualifier.find("..") != std::string_view::npos) {
            return std::nullopt;
        }
    }
    if (!name.ends_with(ExceptionSuffix) || name.size() - ExceptionSuffix.size() < 1 ||
        name.size() - ExceptionSuffix.size() > 64) {
        return std::nullopt;
    }
    return name;
}

/// The first frame of our own code in a stack: a line starting (after blanks and an optional "at ") with
/// "Tarvik." and 2 to 128 name characters, followed by a space or a parenthesis.
std::optional<std::string_view> FirstFrame(std::string_view stack) {
    constexpr std::string_view Root = "Tarvik.";
    // A line starts at the start of the text and at every newline.
    for (std::size_t line = 0; line < stack.size() || line == 0;) {
        std::size_t at = line + RunLength(stack, line, AsciiBlank::Is);
        std::size_t afterAt = at;
        if (Take(stack, afterAt, "at ")) {
            at = afterAt;
        }
        if (stack.substr(at, Root.size()) == Root) {
            std::size_t tail = RunLength(stack, at + Root.size(), IsFrameChar);
            std::size_t end = at + Root.size() + tail;
            if (tail >= 2 && tail <= 128 && end < stack.size() && (stack[end] == ' ' || stack[end] == '(')) {
                return stack.substr(at, end - at);
            }
        }
        std::size_t next = stack.find('\n', line + 1);
        if (next == std::string_view::npos) {
            break;
        }
        line = next;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ClientLogEntry::Describe(std::optional<std::string_view> message, std::string_view stack,
                                                    std::string_view kind) {
    if (kind == "Warning") {
        if (!message.has_value() || Utf16::Length(*message) > MaxOnlineUnits || !message->starts_with(OnlinePrefix)) {
            return std::nullopt;
        }
        std::string_view rest = message->substr(OnlinePrefix.size());
        if (!IsNetworkSummary(rest)) {
            return std::nullopt;
        }
        return "Online " + std::string(rest);
    }
    if (kind != "Exception" && kind != "Error" && kind != "Assert") {
        return std::nullopt;
    }
    std::string name(kind);
    if (message.has_value()) {
        if (std::optional<std::string_view> exception = ExceptionName(*message)) {
            name = std::string(*exception);
        }
    }
    if (std::optional<std::string_view> frame = FirstFrame(stack)) {
        return name + " " + std::string(*frame);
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
