/*
 * Lets a benchmark source register itself through a macro, and times its loop through State. The
 * macros call Register from static initialisers and return a Benchmark, on which the chained calls
 * set options. State is made with an iteration count and handed to the body, whose range-based for
 * loop starts the clock in begin() and stops it when the iterator comparison first fails. Time,
 * counters and any error are then read back from State.
 */
#pragma once

// The part of Google Benchmark's interface that the rules' benchmarks use, for the web build, where the library is
// not built: the same benchmark sources then run under node, and print their figures in the same columns. Timing
// is wall-clock: a page has one thread, so its wall time is the game's time on a processor, give or take what the
// machine's other work takes from it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

// Converts from and to double, so a body can assign a plain number to counters["cells"]. The flag
// is only stored: reading the value does not apply it.
class Counter {
public:
    enum Flags { kDefaults = 0, kIsRate = 1, kAvgIterations = 2 };
    Counter(double value = 0.0, Flags flags = kDefaults) : Value(value), Flag(flags) {}
    operator double() const { return Value; }
    double Value;
    Flags Flag;
};

class State {
public:
    State(std::int64_t iterations, std::vector<std::int64_t> args) : _max(iterations), _args(std::move(args)) {}

    struct Iterator {
        State* Owner;
        std::int64_t Left;
        // Runs before each pass and ignores its argument: the count left and the skip flag decide.
        // With 3 iterations it returns true three times, and the fourth call stops the clock. A
        // skip set before the loop therefore gives no passes at all, and one set inside it lets
        // the current pass finish.
        bool operator!=(const Iterator&) const {
            if (Left > 0 && !Owner->_skipped) {
                return true;
            }
            Owner->Finish();
            return false;
        }
        Iterator& operator++() {
            --Left;
            return *this;
        }
        // What `for (auto _ : state)` holds: nothing, of a type that the unused-variable warning passes over.
        struct Value {
            Value() {}
            ~Value() {}
        };
        Value operator*() const { return {}; }
    };
    Iterator begin() {
        Start();
        return Iterator{this, _max};
    }
    Iterator end() { return Iterator{this, 0}; }

    // Adds the time since the last start or resume but leaves _since alone, so each pause needs a
    // resume before the next pause or the end of the loop; otherwise the same stretch is added
    // twice.
    void PauseTiming() { _elapsed += Clock::now() - _since; }
    void ResumeTiming() { _since = Clock::now(); }
    void SkipWithError(const char* message) {
        _skipped = true;
        _error = message;
    }
    void SetLabel(const std::string& label) { _label = label; }
    void SetItemsProcessed(std::int64_t items) { _items = items; }
    void SetBytesProcessed(std::int64_t bytes) { _bytes = bytes; }
    // The planned count, not the passes made so far, so it reads the same before, during and after
    // the loop.
    [[nodiscard]] std::int64_t iterations() const { return _max; }
    // An argument that was not given reads as 0.
    [[nodiscard]] std::int64_t range(std::size_t index = 0) const { return index < _args.size() ? _args[index] : 0; }

    std::map<std::string, Counter> counters;

    // What the runner reads after the run.
    [[nodiscard]] double Seconds() const { return std::chrono::duration<double>(_elapsed).count(); }
    [[nodiscard]] bool Skipped() const { return _skipped; }
    [[nodiscard]] const std::string& Error() const { return _error; }
    [[nodiscard]] const std::string& Label() const { return _label; }
    [[nodiscard]] std::int64_t Items() const { return _items; }
    [[nodiscard]] std::int64_t Bytes() const { return _bytes; }

private:
    using Clock = std::chrono::steady_clock;
    void Start() { _since = Clock::now(); }
    void Finish() {
        // Guarded so that comparing the iterators again after the end adds no more time.
        if (!_finished) {
            _finished = true;
            _elapsed += Clock::now() - _since;
        }
    }

    std::int64_t _max;
    std::vector<std::int64_t> _args;
    Clock::time_point _since{};
    Clock::duration _elapsed{};
    bool _skipped = false;
    bool _finished = false;
    std::string _error;
    std::string _label;
    std::int64_t _items = 0;
    std::int64_t _bytes = 0;
};

namespace internal {

class Benchmark {
public:
    Benchmark(std::string name, std::function<void(State&)> body) : _name(std::move(name)), _body(std::move(body)) {}
    Benchmark* Unit(TimeUnit unit) {
        _unit = unit;
        return this;
    }
    // Each call adds a separate argument list of one value: Arg(8)->Arg(64) gives {{8}, {64}}, and
    // range(0) reads the value from the list its State was given.
    Benchmark* Arg(std::int64_t value) {
        _args.push_back({value});
        return this;
    }
    Benchmark* Iterations(std::int64_t count) {
        _iterations = count;
        return this;
    }
    Benchmark* MinTime(double seconds) {
        _minTime = seconds;
        return this;
    }
    // Changes nothing, as the timing is wall-clock already; it is here so that sources which call
    // it still compile.
    Benchmark* UseRealTime() { return this; }
    Benchmark* Name(const std::string& name) {
        _name = name;
        return this;
    }

    [[nodiscard]] const std::string& FullName() const { return _name; }
    [[nodiscard]] TimeUnit TimeUnitUsed() const { return _unit; }
    [[nodiscard]] std::int64_t FixedIterations() const { return _iterations; }
    [[nodiscard]] double MinSeconds() const { return _minTime; }
    [[nodiscard]] const std::vector<std::vector<std::int64_t>>& Args() const { return _args; }
    void Run(State& state) const { _body(state); }

private:
    std::string _name;
    std::function<void(State&)> _body;
    TimeUnit _unit = kNanosecond;
    std::int64_t _iterations = 0;
    double _minTime = 0.5;
    std::vector<std::vector<std::int64_t>> _args;
};

// Both are reached from static initialisers in several source files, whose order among each other
// C++ leaves open, so they must not rely on another file's globals being ready.
std::vector<std::unique_ptr<Benchmark>>& Registry();
Benchmark* Register(const char* name, std::function<void(State&)> body);

}  // namespace internal

// The empty assembly claims to read the value and to touch memory, so the compiler has to compute
// it. Temporaries, such as a call's result, bind to this overload.
template <class T>
inline void DoNotOptimize(T const& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

// For modifiable variables: the value also counts as written, so the compiler can assume nothing
// about it afterwards.
template <class T>
inline void DoNotOptimize(T& value) {
    asm volatile("" : "+r,m"(value) : : "memory");
}

inline void ClobberMemory() {
    asm volatile("" : : : "memory");
}

}  // namespace benchmark

#define TARVIK_BENCH_CONCAT2(a, b) a##b
#define TARVIK_BENCH_CONCAT(a, b) TARVIK_BENCH_CONCAT2(a, b)
// Ends in the Register call without a semicolon, so that ->Unit(...) and the like can follow and
// the final pointer initialises the variable.
#define BENCHMARK(fn)                                                                                 \
    [[maybe_unused]] static ::benchmark::internal::Benchmark* TARVIK_BENCH_CONCAT(bench_, __LINE__) = \
        ::benchmark::internal::Register(#fn, fn)
// The lambda captures nothing and holds the extra arguments as written, so they are evaluated anew
// on each run. The name joins both parts, as in "AimPreview/split".
#define BENCHMARK_CAPTURE(fn, label, ...)                                                             \
    [[maybe_unused]] static ::benchmark::internal::Benchmark* TARVIK_BENCH_CONCAT(bench_, __LINE__) = \
        ::benchmark::internal::Register(#fn "/" #label, [](::benchmark::State& state) { fn(state, __VA_ARGS__); })
