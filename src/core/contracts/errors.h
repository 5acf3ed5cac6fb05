#pragma once

#include <stdexcept>
#include <string>

namespace tarvik {

// The failure kinds that callers tell apart. Rule violations are results, never exceptions.

/// Text from outside (a file, the server, a switch) that does not follow its format.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An argument a caller should never pass (null, out of range, a set-up that fails validation).
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// A call made in a state that does not allow it (ending a round twice).
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// A lookup of an id that does not exist.
class NotFoundError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

}  // namespace tarvik
