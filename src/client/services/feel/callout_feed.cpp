/*
 * Holds waiting callouts sorted by priority and lets one at a time be current. Push files an entry
 * into the queue, Tick moves the front one to the current slot when that is free, and finished or
 * displaced entries go to a pool from which Push takes them again.
 */
#include "client/services/feel/callout_feed.h"

#include <utility>

namespace tarvik {

CalloutFeed::CalloutFeed() {
    _queue.reserve(MaxQueued);
    // Three queued entries and one current are the most that exist, so the pool never has to grow.
    _pool.reserve(MaxQueued + 1);
}

void CalloutFeed::Push(CalloutKind kind, const std::string& title, const std::string& sub, tarvik::Color color,
                       int priority) {
    if (static_cast<int>(_queue.size()) >= MaxQueued) {
        size_t lowest = 0;
        // The strict comparison picks the oldest of equally low entries. With 6, 4, 4 queued, a 5
        // displaces the first 4 and leaves 6, 5, 4; another 4 would be dropped.
        for (size_t i = 1; i < _queue.size(); ++i) {
            if (_queue[i]->Priority < _queue[lowest]->Priority) {
                lowest = i;
            }
        }
        if (_queue[lowest]->Priority >= priority) {
            return;
        }
        Recycle(std::move(_queue[lowest]));
        _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(lowest));
    }
    std::unique_ptr<Entry> entry;
    if (!_pool.empty()) {
        entry = std::move(_pool.back());
        _pool.pop_back();
    } else {
        entry = std::make_unique<Entry>();
    }
    // A pooled entry still holds old values, so each field is overwritten here except Start, which
    // Tick sets.
    entry->Kind = kind;
    entry->Title = title;
    entry->Sub = sub;
    entry->Color = color;
    entry->Priority = priority;
    // Behind every entry of at least its priority: higher first, equal ones in arrival order.
    size_t at = 0;
    while (at < _queue.size() && _queue[at]->Priority >= priority) {
        ++at;
    }
    _queue.insert(_queue.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

void CalloutFeed::Tick(float now) {
    if (_current != nullptr && now - _current->Start > Hold + Fade) {
        // The move leaves _current null, so the next callout can come on in this same call.
        Recycle(std::move(_current));
    }
    if (_current == nullptr && !_queue.empty()) {
        _current = std::move(_queue.front());
        _queue.erase(_queue.begin());
        _current->Start = now;
    }
}

void CalloutFeed::Clear() {
    if (_current != nullptr) {
        Recycle(std::move(_current));
    }
    for (std::unique_ptr<Entry>& entry : _queue) {
        Recycle(std::move(entry));
    }
    _queue.clear();
}

void CalloutFeed::Recycle(std::unique_ptr<Entry> entry) {
    _pool.push_back(std::move(entry));
}

}  // namespace tarvik
