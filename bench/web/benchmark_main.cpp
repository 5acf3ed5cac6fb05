// Runs the benchmarks registered through the web build's stand-in of Google Benchmark: each one (and each of its
// arguments) with as many iterations as fill its least time (half a second unless it says), or the number it
// fixes, and prints a line of figures.
//   bench_core [--benchmark_filter=TEXT]     runs those whose name holds TEXT
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace benchmark::internal {

// The registry is a local static, built on the first call, so a Register call made while another
// source file's globals are still being set up finds a working vector whatever order the files
// start in.
std::vector<std::unique_ptr<Benchmark>>& Registry() {
    static std::vector<std::unique_ptr<Benchmark>> registry;
    return registry;
}

// The vector owns the benchmark through a unique_ptr, so the raw pointer returned for further
// set-up stays good when later registrations make the vector grow: the pointers move, the objects
// do not.
Benchmark* Register(const char* name, std::function<void(State&)> body) {
    Registry().push_back(std::make_unique<Benchmark>(name, std::move(body)));
    return Registry().back().get();
}

}  // namespace benchmark::internal

namespace {

using benchmark::State;
using benchmark::internal::Benchmark;

const char* UnitName(benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return "ns";
        case benchmark::kMicrosecond:
            return "us";
        case benchmark::kMillisecond:
            return "ms";
        case benchmark::kSecond:
            return "s";
    }
    return "ns";
}

double InUnit(double seconds, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return seconds * 1e9;
        case benchmark::kMicrosecond:
            return seconds * 1e6;
        case benchmark::kMillisecond:
            return seconds * 1e3;
        case benchmark::kSecond:
            return seconds;
    }
    return seconds;
}

// Repeats the body with a rising iteration count until one run counts, and prints that run alone;
// the shorter trial runs leave no output. Returns false when the body skips itself with an error,
// which ends the trials at once.
bool RunOne(const Benchmark& bench, const std::vector<std::int64_t>& args) {
    std::string name = bench.FullName();
    for (std::int64_t arg : args) {
        name += "/" + std::to_string(arg);
    }
    std::int64_t iterations = bench.FixedIterations() > 0 ? bench.FixedIterations() : 1;
    for (;;) {
        State state(iterations, args);
        bench.Run(state);
        if (state.Skipped()) {
            std::printf("%-40s ERROR: %s\n", name.c_str(), state.Error().c_str());
            return false;
        }
        const double seconds = state.Seconds();
        // A fixed count is accepted after its single run. The cap of a billion iterations ends the
        // growth for a body too quick to ever fill the least time.
        if (bench.FixedIterations() > 0 || seconds >= bench.MinSeconds() || iterations >= 1000000000) {
            const double each = seconds / static_cast<double>(iterations);
            std::printf("%-40s %12.3f %-2s %12lld", name.c_str(), InUnit(each, bench.TimeUnitUsed()),
                        UnitName(bench.TimeUnitUsed()), static_cast<long long>(iterations));
            for (const auto& [key, counter] : state.counters) {
                double value = counter.Value;
                // The two flags are tested apart and may both be set: the value is then divided by
                // the seconds and by the iterations.
                if (counter.Flag & benchmark::Counter::kIsRate) {
                    value /= seconds;
                }
                if (counter.Flag & benchmark::Counter::kAvgIterations) {
                    value /= static_cast<double>(iterations);
                }
                std::printf(" %s=%g", key.c_str(), value);
            }
            if (state.Items() > 0) {
                std::printf(" items_per_second=%g", static_cast<double>(state.Items()) / seconds);
            }
            if (state.Bytes() > 0) {
                std::printf(" bytes_per_second=%g", static_cast<double>(state.Bytes()) / seconds);
            }
            if (!state.Label().empty()) {
                std::printf(" %s", state.Label().c_str());
            }
            std::printf("\n");
            std::fflush(stdout);
            return true;
        }
        // Aim a little over the least time, growing at most tenfold a step.
        const double wanted =
            seconds > 0.0 ? 1.2 * bench.MinSeconds() / seconds * static_cast<double>(iterations) : 10.0 * iterations;
        // With a least time of 0.5 s, 1000 iterations in 0.3 s ask for 1.2 * 0.5 / 0.3 * 1000 =
        // 2000, while 1000 in 0.01 s ask for 60000 and get 10000. The lower bound of one more
        // iteration keeps the loop moving: 1 iteration in 0.45 s asks for 1.33, which truncates to
        // 1, and 2 is run.
        iterations = std::max(iterations + 1, std::min(iterations * 10, static_cast<std::int64_t>(wanted)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string filter;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        constexpr std::string_view Filter = "--benchmark_filter=";
        if (arg.substr(0, Filter.size()) == Filter) {
            filter = std::string(arg.substr(Filter.size()));
        }
    }
    std::printf("%-40s %15s %12s\n", "Benchmark", "Time", "Iterations");
    bool ok = true;
    for (const auto& bench : benchmark::internal::Registry()) {
        // The filter is matched before the arguments are joined to the name, so it takes or leaves
        // a benchmark with its whole set of arguments.
        if (!filter.empty() && bench->FullName().find(filter) == std::string::npos) {
            continue;
        }
        if (bench->Args().empty()) {
            // RunOne stands left of the && so that it still runs after an earlier failure; the
            // other way round, the first error would silently skip the rest.
            ok = RunOne(*bench, {}) && ok;
        }
        for (const auto& args : bench->Args()) {
            ok = RunOne(*bench, args) && ok;
        }
    }
    return ok ? 0 : 1;
}
