/*
 * Builds messages and puts them into words. Text works depth-first: each argument is turned into
 * text before it fills its parent's template.
 */
#include "client/ui/loc/loc_message.h"

#include "client/ui/loc/loc.h"

namespace tarvik {

LocMessage LocMessage::Plain(LocArg value) {
    LocMessage m;
    m._value = std::move(value);
    return m;
}

LocMessage LocMessage::Joined(std::vector<LocMessage> parts) {
    LocMessage m;
    m._args = std::move(parts);
    return m;
}

std::string LocMessage::Text() const {
    if (_key.empty()) {
        std::string text = LocFormat::Text(_value);
        for (const LocMessage& part : _args) {
            text += part.Text();
        }
        return text;
    }
    if (_args.empty()) {
        // Without arguments there is no formatting pass, so braces stay as written.
        return Loc::T(_key);
    }
    std::vector<LocArg> args;
    args.reserve(_args.size());
    for (const LocMessage& arg : _args) {
        args.emplace_back(arg.Text());
    }
    return Loc::FormatArgs(_key, args);
}

bool LocMessage::Empty() const {
    // A message with a key or parts is not empty, even when its text would be.
    return _key.empty() && _args.empty() && LocFormat::Text(_value).empty();
}

}  // namespace tarvik
