#pragma once

#include <cstdint>

namespace tarvik {

/// A battle driver whose results come from a server while this device plays one seat: what views that pace
/// themselves by that seat ask of it, without knowing the driver. Main thread.
class IRemoteBattle {
public:
    virtual ~IRemoteBattle() = default;
    /// The match client is still attached; it is let go when the match is left.
    [[nodiscard]] virtual bool HasClient() const = 0;
    /// Server steps received and not yet presented; 0 without a client.
    [[nodiscard]] virtual int32_t QueuedSteps() const = 0;
    /// The seat this device plays.
    [[nodiscard]] virtual int32_t MySeat() const = 0;
    /// This seat has forfeited and only watches.
    [[nodiscard]] virtual bool Spectating() const = 0;

protected:
    IRemoteBattle() = default;
    IRemoteBattle(const IRemoteBattle&) = default;
    IRemoteBattle& operator=(const IRemoteBattle&) = default;
};

}  // namespace tarvik
