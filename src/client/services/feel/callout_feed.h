#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/services/feel/callout_kind.h"
#include "host/render/shading/color.h"

namespace tarvik {

/// The queue from which the battle shows one callout at a time, highest priority first. Entries are owned and
/// recycled by the feed; the HUD only reads Current. Times are unscaled seconds.
class CalloutFeed {
public:
    /// Seconds a callout stands, then fades; it is current for Hold + Fade.
    static constexpr float Hold = 1.1f;
    static constexpr float Fade = 0.3f;
    /// Most callouts waiting behind the current one.
    static constexpr int MaxQueued = 3;

    struct Entry {
        CalloutKind Kind = CalloutKind::None;
        std::string Title;
        std::string Sub;
        tarvik::Color Color;
        int Priority = 0;
        /// When it became current.
        float Start = 0.0f;
    };

    CalloutFeed();

    /// Queues a callout; with the queue full it replaces the lowest queued one of lower priority, or is dropped.
    void Push(CalloutKind kind, const std::string& title, const std::string& sub, tarvik::Color color, int priority);
    /// Ends the current callout after its time and brings on the next; once a frame.
    void Tick(float now);
    /// Drops the current and every queued callout.
    void Clear();

    /// The callout to draw, or null.
    [[nodiscard]] const Entry* Current() const { return _current.get(); }
    [[nodiscard]] int QueuedCount() const { return static_cast<int>(_queue.size()); }

private:
    void Recycle(std::unique_ptr<Entry> entry);

    std::vector<std::unique_ptr<Entry>> _queue;
    std::vector<std::unique_ptr<Entry>> _pool;
    std::unique_ptr<Entry> _current;
};

}  // namespace tarvik
