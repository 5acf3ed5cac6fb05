#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/app/app.h"
#include "host/app/frame.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/async/main_thread.h"
#include "host/async/routine.h"
#include "host/async/timers.h"
#include "host/input/input_feed.h"
#include "host/scene/scene.h"

namespace tarvik::test {

/// Starts every test from an empty scene at frame 0 with no routines, timers or queued work, and
/// collects what is logged (off standard error).
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Log::SetEcho(false);
        _logSubscription = Log::Subscribe([this](LogLevel level, std::string_view line) {
            Logged.push_back({level, std::string(line)});
        });
    }
    void TearDown() override {
        Reset();
        _logSubscription.Reset();
        Log::SetEcho(true);
    }

    /// Runs frames with a pinned real clock that moves `realStep` seconds a frame.
    void Frames(int count, double realStep = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            _real += realStep;
            Time::SetRealSinceStartup(_real);
            Frame::Step();
        }
    }

    [[nodiscard]] bool LoggedLine(LogLevel level, std::string_view text) const {
        for (const auto& [lineLevel, line] : Logged) {
            if (lineLevel == level && line == text) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::pair<LogLevel, std::string>> Logged;

private:
    void Reset() {
        Scene::Clear();
        Routines::StopAll();
        Timers::Clear();
        MainThread::Clear();
        InputFeed::Reset();
        App::Reset();
        Time::Reset();
        _real = 0.0;
        Time::SetRealSinceStartup(_real);
    }
    Subscription _logSubscription;
    double _real = 0.0;
};

}  // namespace tarvik::test
