#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "client/services/online/chat/chat_message.h"

namespace tarvik {

/// The messages of the one chat scope the client is in, in the server's sequence order, at most 200, with the
/// bookkeeping that paging rests on: how far the sequence is known without a hole (`Cursor`), the highest seq
/// seen (`LastSeq`), the highest head announced (`KnownHead`) and the seqs seen beyond a hole. Delete markers
/// blank their target and are never held. `Version` is the only change signal. Messages are shared: the panel's
/// caches key on them, and blanking one edits what the visible list holds. Main thread.
class ChatStore {
public:
    using MessagePtr = std::shared_ptr<ChatMessage>;
    using Predicate = std::function<bool(const ChatMessage&)>;

    /// The display rule installed by the owner; none lets every message pass.
    Predicate Filter;
    /// The signed-in user's id, set by the owner when it enters a scope.
    std::optional<std::string> MyUserId;
    /// Bumped by every change that can change `Visible`.
    int Version = 0;
    /// Every seq from 1 to Cursor has been seen or declared covered.
    std::int64_t Cursor = 0;
    /// Highest seq seen or covered.
    std::int64_t LastSeq = 0;
    /// Highest head seq known from any source.
    std::int64_t KnownHead = 0;
    /// Live lines of other senders that passed the filter since the panel last reset it.
    int Unread = 0;

    void Clear();
    void Touch() { ++Version; }
    void NoteHead(std::int64_t head);
    /// The sender id equals MyUserId ignoring case.
    [[nodiscard]] bool IsMine(const ChatMessage& m) const;
    /// False for a delete marker; else the filter's answer (true without one).
    [[nodiscard]] bool Passes(const ChatMessage& m) const;
    /// Applies a message (a copy of `m` is held); false for none, a seq of 0 or less, or a duplicate. A live
    /// message is stamped with the unscaled frame clock and may count as unread.
    bool Add(const ChatMessage& m, bool live);
    bool Add(MessagePtr m, bool live);
    /// The server said that nothing up to upTo is missing.
    void Covered(std::int64_t upTo);
    /// Records one seen seq.
    void Mark(std::int64_t seq);
    [[nodiscard]] MessagePtr Find(std::int64_t seq) const;
    /// The first held message with exactly that id; none for none or an empty id.
    [[nodiscard]] MessagePtr FindById(std::optional<std::string_view> id) const;
    /// Empties the text and marks it deleted.
    static void Blank(ChatMessage* m);
    /// The index of that seq, else the complement of its insertion index.
    [[nodiscard]] int Search(std::int64_t seq) const;
    /// The held messages that pass, in seq order; rebuilt into the same list only when `Version` changed.
    [[nodiscard]] const std::vector<MessagePtr>& Visible();
    [[nodiscard]] bool HasGap() const { return Cursor < LastSeq; }
    [[nodiscard]] int Count() const { return static_cast<int>(_messages.size()); }
    /// Every held message (tests and the scenario checks).
    [[nodiscard]] const std::vector<MessagePtr>& Messages() const { return _messages; }

private:
    /// Moves the cursor over the seqs seen beyond it that now follow on.
    void AbsorbAhead();

    std::vector<MessagePtr> _messages;
    std::set<std::int64_t> _deletedSeqs;
    std::set<std::int64_t> _ahead;
    std::vector<MessagePtr> _visible;
    int _visibleVersion = -1;
};

}  // namespace tarvik
