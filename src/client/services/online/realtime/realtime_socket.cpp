/*
 * Hands the realtime channel its transport: a factory that was set is asked first, and the native
 * socket is made when there is none.
 */
#include "client/services/online/realtime/realtime_socket.h"

#include <utility>

#include "client/services/online/realtime/native_realtime_socket.h"

namespace tarvik::RealtimeSockets {

namespace {

Factory& Current() {
    // Built on first use, so it exists whenever SetFactory or Create first runs.
    static Factory factory;
    return factory;
}

}  // namespace

std::shared_ptr<IRealtimeSocket> Create() {
    if (const Factory& factory = Current()) {
        return factory();
    }
    return NativeRealtimeSocket::Create();
}

void SetFactory(Factory factory) {
    Current() = std::move(factory);
}

}  // namespace tarvik::RealtimeSockets
