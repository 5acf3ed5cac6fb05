#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/ui/loc/loc_format.h"

namespace tarvik {

/// A text kept as its key and arguments and put into words each time it is read, so that a line shown for a while
/// (a status line) follows a change of language. An argument is itself a message: a key of its own (a label inside
/// a status) or a plain value. Main thread only, as Loc is.
class LocMessage {
public:
    LocMessage() = default;

    /// The key's text with these positional arguments, each a message or anything that Loc::F takes.
    template <class... Args>
    [[nodiscard]] static LocMessage Of(std::string_view key, const Args&... args) {
        LocMessage m;
        m._key = std::string(key);
        m._args = {Arg(args)...};
        return m;
    }
    /// A value shown as it stands in every language: the server's own words, a name, a number.
    [[nodiscard]] static LocMessage Plain(LocArg value);
    /// The parts' texts one after the other.
    [[nodiscard]] static LocMessage Joined(std::vector<LocMessage> parts);

    /// The text in the current language.
    [[nodiscard]] std::string Text() const;
    /// No key and no text.
    [[nodiscard]] bool Empty() const;

    bool operator==(const LocMessage& other) const = default;

private:
    static LocMessage Arg(const LocMessage& message) { return message; }
    template <class T>
    static LocMessage Arg(const T& value) {
        return Plain(LocArg(value));
    }

    /// Empty for a plain value or a joined text.
    std::string _key;
    LocArg _value;
    std::vector<LocMessage> _args;
};

}  // namespace tarvik
