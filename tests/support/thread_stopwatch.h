#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>

namespace tarvik::test {

/// Times a stretch of the calling thread's work: its wall time, its processor time, and whether the system
/// preempted the thread meanwhile. A budget kept in wall time is the game's to keep only while the thread runs;
/// on a loaded machine the system may hand the processor to others in the middle of it.
class ThreadStopwatch {
public:
    ThreadStopwatch() : _wall(std::chrono::steady_clock::now()), _cpuMs(CpuMs()), _preemptions(Preemptions()) {}

    [[nodiscard]] double WallMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _wall).count();
    }
    /// Milliseconds the thread spent on a processor since the start.
    [[nodiscard]] double ThreadMs() const { return CpuMs() - _cpuMs; }
    /// The system took the processor away from the thread at least once since the start.
    [[nodiscard]] bool Preempted() const { return Preemptions() > _preemptions; }
    /// Wall milliseconds the thread waited for a processor after being preempted; 0 when it never was. Waits the
    /// thread chose itself (a lock, a sleep, a device) are counted only in a preempted stretch.
    [[nodiscard]] double DescheduledMs() const {
        if (!Preempted()) {
            return 0.0;
        }
        return std::max(0.0, WallMs() - ThreadMs());
    }

private:
    static double CpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    }
    static long Preemptions() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nivcsw;
    }

    std::chrono::steady_clock::time_point _wall;
    double _cpuMs;
    long _preemptions;
};

}  // namespace tarvik::test
