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

/// Text from outside that holds more than its reader takes in (a JSON document past the reader's count of values).
/// A format error still; a caller that reads an answer can tell it apart and refuse the answer as too large.
class DocumentTooLargeError : public FormatError {
public:
    using FormatError::FormatError;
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
