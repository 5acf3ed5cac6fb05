/*
 * Keeps the lines in use in the first _count slots, oldest first, so Add writes just behind them
 * and Prune only has to test slot 0.
 */
#include "client/services/feel/kill_feed_log.h"

#include <algorithm>

namespace tarvik {

void KillFeedLog::DropOldest() {
    std::rotate(_lines.begin(), _lines.begin() + 1, _lines.begin() + _count);
    --_count;
}

void KillFeedLog::Add(const std::string& text, tarvik::Color color, float now) {
    if (_count == MaxLines) {
        DropOldest();
    }
    std::unique_ptr<Entry>& entry = _lines[static_cast<size_t>(_count)];
    // A slot's object is allocated once and then reused, even after Clear.
    if (entry == nullptr) {
        entry = std::make_unique<Entry>();
    }
    entry->Text = text;
    entry->Color = color;
    entry->Born = now;
    ++_count;
}

void KillFeedLog::Prune(float now) {
    while (_count > 0 && now - _lines[0]->Born > Life) {
        DropOldest();
    }
}

}  // namespace tarvik
