#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace tarvik::test {

/// Times a stretch of the calling thread's work: its wall time, its processor time, and how long the system kept the
/// process's threads waiting for a processor meanwhile. A budget kept in wall time is the game's to keep only while
/// the thread can run; on a loaded machine the system may hand the processor to others, page the program out, or
/// keep a low-priority thread that holds a lock the stretch needs from a processor, in the middle of it.
class ThreadStopwatch {
public:
    ThreadStopwatch()
        : _wall(std::chrono::steady_clock::now()), _cpuMs(CpuMs()), _start(Usage()), _queuedMs(QueuedMs()) {}

    [[nodiscard]] double WallMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _wall).count();
    }
    /// Milliseconds the thread spent on a processor since the start.
    [[nodiscard]] double ThreadMs() const { return CpuMs() - _cpuMs; }
    /// Wall milliseconds the thread spent off a processor that the system, not the work, is to blame for: all of them
    /// when it read a page from disk, else at most the time the process's threads (the thread itself, or one whose
    /// lock it waited for) spent ready to run without a processor. An idle machine excuses nothing, so a stretch that
    /// waits on its own account (a lock held too long, a sleep) still counts whole. Where the system keeps no such
    /// figure, only a stretch in which the thread was preempted is excused.
    [[nodiscard]] double DescheduledMs() const {
        const double off = std::max(0.0, WallMs() - ThreadMs());
        const rusage now = Usage();
        if (now.ru_majflt > _start.ru_majflt) {
            return off;
        }
        if (const std::optional<double> queued = QueuedMs(); queued && _queuedMs) {
            return std::min(off, std::max(0.0, *queued - *_queuedMs));
        }
        return now.ru_nivcsw > _start.ru_nivcsw ? off : 0.0;
    }
    /// The figures so far, for a failure message.
    [[nodiscard]] std::string Describe() const {
        const rusage now = Usage();
        const std::optional<double> queued = QueuedMs();
        return fmt::format(
            "{:.2f} ms wall, {:.2f} ms on a processor, {} preemptions, {} waits, {} page reads, {:.2f} ms of the "
            "process's threads waiting for a processor",
            WallMs(), ThreadMs(), now.ru_nivcsw - _start.ru_nivcsw, now.ru_nvcsw - _start.ru_nvcsw,
            now.ru_majflt - _start.ru_majflt, queued && _queuedMs ? *queued - *_queuedMs : -1.0);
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
    /// Milliseconds the process's threads have so far spent ready to run without a processor (the second figure of
    /// each thread's scheduler statistics), or none where the system does not keep them.
    static std::optional<double> QueuedMs() {
        std::error_code error;
        std::filesystem::directory_iterator tasks("/proc/self/task", error);
        if (error) {
            return std::nullopt;
        }
        double total = 0.0;
        bool any = false;
        for (const auto& task : tasks) {
            std::ifstream stats(task.path() / "schedstat");
            unsigned long long running = 0;
            unsigned long long waiting = 0;
            if (stats >> running >> waiting) {
                total += static_cast<double>(waiting) / 1.0e6;
                any = true;
            }
        }
        return any ? std::optional<double>(total) : std::nullopt;
    }

    std::chrono::steady_clock::time_point _wall;
    double _cpuMs;
    rusage _start;
    std::optional<double> _queuedMs;
};

}  // namespace tarvik::test
