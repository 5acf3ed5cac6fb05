#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <fmt/format.h>

namespace tarvik::test {

/// Times a stretch of the calling thread's work: its wall time, its processor time, and whether the thread left the
/// processor meanwhile. A budget kept in wall time is the game's to keep only while the thread runs; on a loaded
/// machine the system may hand the processor to others, page the program out, or keep a low-priority thread that
/// holds a lock the stretch needs from a processor, in the middle of it.
class ThreadStopwatch {
public:
    ThreadStopwatch() : _wall(std::chrono::steady_clock::now()), _cpuMs(CpuMs()), _start(Usage()) {}

    [[nodiscard]] double WallMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _wall).count();
    }
    /// Milliseconds the thread spent on a processor since the start.
    [[nodiscard]] double ThreadMs() const { return CpuMs() - _cpuMs; }
    /// The thread left the processor at least once since the start: preempted, waiting (on a lock, a sleep, a
    /// device) or reading a page from disk.
    [[nodiscard]] bool LeftTheProcessor() const {
        const rusage now = Usage();
        return now.ru_nivcsw > _start.ru_nivcsw || now.ru_nvcsw > _start.ru_nvcsw || now.ru_majflt > _start.ru_majflt;
    }
    /// Wall milliseconds the thread spent off a processor; 0 when it never left it.
    [[nodiscard]] double DescheduledMs() const {
        if (!LeftTheProcessor()) {
            return 0.0;
        }
        return std::max(0.0, WallMs() - ThreadMs());
    }
    /// The figures so far, for a failure message.
    [[nodiscard]] std::string Describe() const {
        const rusage now = Usage();
        return fmt::format("{:.2f} ms wall, {:.2f} ms on a processor, {} preemptions, {} waits, {} page reads",
                           WallMs(), ThreadMs(), now.ru_nivcsw - _start.ru_nivcsw, now.ru_nvcsw - _start.ru_nvcsw,
                           now.ru_majflt - _start.ru_majflt);
    }

private:
    static double CpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    }
    static rusage Usage() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage;
    }

    std::chrono::steady_clock::time_point _wall;
    double _cpuMs;
    rusage _start;
};

}  // namespace tarvik::test
