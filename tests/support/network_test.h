#pragma once

#include <chrono>
#include <thread>

#include "host/async/task.h"
#include "host/net/http_client.h"
#include "host/net/web_socket.h"
#include "support/host_fixture.h"

namespace tarvik::test {

/// Gives the network wall time until no exchange is in flight (bounded). Run between frames of a test that times
/// the client on the pinned clock, it keeps the time a loaded machine takes to serve a request off that clock.
inline void AnswerInFlight() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        HttpClient::Pump();
    } while (HttpClient::InFlight() > 0 && std::chrono::steady_clock::now() < deadline);
}

/// A host test that talks to servers on loopback: frames run with the real clock pinned and moving 1/60 s a
/// frame, so back-off waits pass quickly, while the network gets a little wall time between frames.
class NetworkTest : public HostTest {
protected:
    void TearDown() override {
        HttpClient::Shutdown();
        WebSocket::Shutdown();
        HttpClient::SetTrustedAuthorities("");
        MainThread::RunPending();
        HostTest::TearDown();
    }

    /// Runs frames until the task is done or `wallSeconds` of wall time have passed; true when done.
    template <class T>
    bool Await(const Task<T>& task, double wallSeconds = 10.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!task.Done() && std::chrono::steady_clock::now() < deadline) {
            if (AnswerBeforeEachFrame) {
                AnswerInFlight();
            }
            Frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return task.Done();
    }
    /// `Await` lets the answers in flight come in before each frame, for a test that times the client's own waits.
    bool AnswerBeforeEachFrame = false;

    /// Runs frames for that much wall time.
    void Settle(double wallSeconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

}  // namespace tarvik::test
