/*
 * Keeps a scope's messages sorted by seq without duplicates, and tracks which seqs have been seen.
 * Cursor is the end of the gapless run, while seqs beyond a gap wait in a set until the gap
 * closes. Changes to the messages raise Version, which tells Visible to rebuild its filtered list.
 */
#include "client/services/online/chat/chat_store.h"

#include <algorithm>
#include <limits>

#include "client/services/online/chat/chat_wire.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

constexpr float HistoryReceivedAt = -1000.0f;

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ChatStore::Clear() {
    _messages.clear();
    _deletedSeqs.clear();
    _visible.clear();
    _ahead.clear();
    Cursor = 0;
    LastSeq = 0;
    KnownHead = 0;
    Unread = 0;
    // Raised rather than reset, so that a reader comparing versions notices the clearing.
    ++Version;
}

void ChatStore::NoteHead(std::int64_t head) {
    KnownHead = std::max(KnownHead, head);
}

bool ChatStore::IsMine(const ChatMessage& m) const {
    return m.SenderId && MyUserId && EqualIgnoringCase(*m.SenderId, *MyUserId);
}

bool ChatStore::Passes(const ChatMessage& m) const {
    if (m.IsDelete()) {
        return false;
    }
    return !Filter || Filter(m);
}

bool ChatStore::Add(const ChatMessage& m, bool live) {
    return Add(std::make_shared<ChatMessage>(m), live);
}

bool ChatStore::Add(MessagePtr m, bool live) {
    if (!m || m->Seq <= 0) {
        return false;
    }
    NoteHead(m->Seq);
    // Done before the delete and duplicate checks, because those messages use up a seq too and
    // would otherwise leave a gap.
    Mark(m->Seq);
    if (m->IsDelete()) {
        // The target is remembered even when it is not held, so a message arriving after its own
        // delete is still blanked below.
        if (m->TargetSeq > 0 && _deletedSeqs.insert(m->TargetSeq).second) {
            Blank(Find(m->TargetSeq).get());
        }
        ++Version;
        return true;
    }
    const int at = Search(m->Seq);
    if (at >= 0) {
        return false;
    }
    if (_deletedSeqs.contains(m->Seq)) {
        Blank(m.get());
    }
    m->ReceivedAt = live ? static_cast<float>(Time::UnscaledNow()) : HistoryReceivedAt;
    // Worked out after blanking, so the filter sees the final text, and before the insert, which
    // moves the pointer away.
    const bool unread = live && !IsMine(*m) && Passes(*m);
    _messages.insert(_messages.begin() + ~at, std::move(m));
    // The list is in ascending order, so the lowest seqs are dropped first.
    while (_messages.size() > static_cast<size_t>(ChatClientWire::KeepMessages)) {
        _messages.erase(_messages.begin());
    }
    if (unread) {
        ++Unread;
    }
    ++Version;
    return true;
}

void ChatStore::Mark(std::int64_t seq) {
    LastSeq = std::max(LastSeq, seq);
    if (seq <= Cursor) {
        return;
    }
    // With Cursor at 5, seq 7 is set aside; when 6 arrives, Cursor moves to 6 and then absorbs 7.
    if (seq != Cursor + 1) {
        _ahead.insert(seq);
        return;
    }
    Cursor = seq;
    AbsorbAhead();
}

void ChatStore::AbsorbAhead() {
    // The highest seq a server can name has no successor.
    while (Cursor < std::numeric_limits<std::int64_t>::max() && _ahead.erase(Cursor + 1) > 0) {
        ++Cursor;
    }
}

void ChatStore::Covered(std::int64_t upTo) {
    if (Cursor >= upTo) {
        return;
    }
    Cursor = upTo;
    // Seqs inside the covered range are no longer needed. With 7, 9 and 12 set aside, covering up
    // to 8 drops 7, then absorbs 9 and leaves 12 waiting.
    _ahead.erase(_ahead.begin(), _ahead.upper_bound(Cursor));
    AbsorbAhead();
    LastSeq = std::max(LastSeq, Cursor);
}

ChatStore::MessagePtr ChatStore::Find(std::int64_t seq) const {
    const int at = Search(seq);
    return at >= 0 ? _messages[static_cast<size_t>(at)] : nullptr;
}

ChatStore::MessagePtr ChatStore::FindById(std::optional<std::string_view> id) const {
    if (!id || id->empty()) {
        return nullptr;
    }
    for (const MessagePtr& m : _messages) {
        if (m->Id == *id) {
            return m;
        }
    }
    return nullptr;
}

void ChatStore::Blank(ChatMessage* m) {
    if (m != nullptr) {
        m->Text.clear();
        m->Deleted = true;
    }
}

int ChatStore::Search(std::int64_t seq) const {
    int lo = 0;
    int hi = static_cast<int>(_messages.size()) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const std::int64_t at = _messages[static_cast<size_t>(mid)]->Seq;
        if (at == seq) {
            return mid;
        }
        if (at < seq) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // The complement of the insertion index is always negative, so it cannot be taken for a hit at
    // 0. In seqs 3, 5, 9 a search for 7 returns ~2, which is -3, and Add turns it back into 2.
    return ~lo;
}

const std::vector<ChatStore::MessagePtr>& ChatStore::Visible() {
    // The cache depends on Version alone, so a new Filter takes effect only once Version has
    // changed as well.
    if (_visibleVersion == Version) {
        return _visible;
    }
    _visibleVersion = Version;
    _visible.clear();
    for (const MessagePtr& m : _messages) {
        if (Passes(*m)) {
            _visible.push_back(m);
        }
    }
    return _visible;
}

}  // namespace tarvik
