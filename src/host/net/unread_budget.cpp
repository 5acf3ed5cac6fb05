/*
 * Keeps one count of unread bytes under a mutex and latches a stop once it passes the limit; only
 * a drain to half, or a clear, releases it.
 */
#include "host/net/unread_budget.h"

#include <algorithm>
#include <cstdint>

namespace tarvik {

namespace {

constexpr std::size_t LargestMessagesKept = 4;

}  // namespace

// A 1 MiB cap gives 4 MiB; the inner min keeps the product from wrapping.
UnreadBudget::UnreadBudget(std::size_t maxMessageBytes)
    : _limit(std::max(MinimumLimitBytes,
                      LargestMessagesKept * std::min(maxMessageBytes, SIZE_MAX / LargestMessagesKept))) {}

bool UnreadBudget::Add(std::size_t bytes) {
    std::lock_guard guard(_lock);
    _unread += bytes + MessageOverheadBytes;
    if (_unread > _limit) {
        _stopped = true;
    }
    return _stopped;
}

bool UnreadBudget::Take(std::size_t bytes) {
    std::lock_guard guard(_lock);
    // Stops at zero: taking after a clear must not wrap the count.
    _unread -= std::min(_unread, bytes + MessageOverheadBytes);
    if (_stopped && _unread <= _limit / 2) {
        _stopped = false;
        return true;
    }
    return false;
}

void UnreadBudget::Clear() {
    std::lock_guard guard(_lock);
    _unread = 0;
    _stopped = false;
}

}  // namespace tarvik
