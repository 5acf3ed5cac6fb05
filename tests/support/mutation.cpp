/*
 * Feeds a reader seeded, mutated copies of valid documents and adds a test failure for a wrong
 * exception, a slow read or too much heap growth. RunMutations drives it: the seeds are read as
 * they are, then each round takes one document from the Mutator and reads it between a Watchdog
 * Start and Stop and a HeapMeter Begin and End. The Watchdog looks on from a second thread and
 * ends the program if a read does not return. Heap growth comes from AddressSanitizer's allocation
 * hooks, so without that sanitizer the measured peak stays 0.
 */
#include "support/mutation.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; g++ ships the library but not this header.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#endif

namespace tarvik::testing {
namespace {

// Heap growth of the reading thread, counted only while a read is measured.
struct HeapMeter {
    // Per thread, so what the watchdog or any other thread allocates is not counted, not even when
    // the reader started that thread.
    static inline thread_local bool Active = false;
    static inline thread_local size_t Live = 0;
    static inline thread_local size_t Peak = 0;

    static void Begin() {
        Live = 0;
        Peak = 0;
        Active = true;
    }
    // Returns the highest Live since Begin, not the final one: allocating 100, then 50, freeing
    // the 100 and allocating 80 ends at 130 but returns 150.
    static size_t End() {
        Active = false;
        return Peak;
    }
};

#if defined(__SANITIZE_ADDRESS__)
// Runs inside the allocation itself, so it must not allocate: that would call the hook again.
void OnMalloc(const volatile void*, size_t size) {
    if (HeapMeter::Active) {
        HeapMeter::Live += size;
        HeapMeter::Peak = std::max(HeapMeter::Peak, HeapMeter::Live);
    }
}

void OnFree(const volatile void* pointer) {
    if (HeapMeter::Active && pointer != nullptr) {
        const size_t size = __sanitizer_get_allocated_size(pointer);
        // A block from before Begin may be freed during the read. The clamp stops Live at 0, where
        // the unsigned subtraction would wrap to a huge value and spoil the next Peak.
        HeapMeter::Live -= std::min(size, HeapMeter::Live);
    }
}

void InstallHeapHooks() {
    // The static registers the hooks once per process, however many tests call this; a second
    // registration would count every allocation twice.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    (void)installed;
}
#else
void InstallHeapHooks() {}
#endif

// Aborts the program with the document when one read runs past the hang time: a hung test prints nothing.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds hangTime) : _hangTime(hangTime), _thread([this] { Watch(); }) {}
    // The lock is given up before the join, because Watch needs the mutex to wake, see _stop and
    // return.
    ~Watchdog() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Keeps pointers, not copies, so both strings must stay alive and unchanged until Stop.
    void Start(const std::string* doc, const std::string* name) {
        std::lock_guard lock(_mutex);
        _doc = doc;
        _name = name;
        _started = std::chrono::steady_clock::now();
        _wake.notify_all();
    }
    // Once this returns, Watch no longer touches the document, since it reads it only under the
    // mutex.
    void Stop() {
        std::lock_guard lock(_mutex);
        _doc = nullptr;
    }

private:
    // Holds the mutex except while waiting. It looks about every 100 ms, so a hang is reported
    // slightly after the hang time.
    void Watch() {
        std::unique_lock lock(_mutex);
        while (!_stop) {
            if (_doc != nullptr && std::chrono::steady_clock::now() - _started > _hangTime) {
                std::fprintf(stderr, "%s: a read hangs on the document:\n%s\n", _name->c_str(),
                             Printable(*_doc).c_str());
                std::abort();
            }
            _wake.wait_for(lock, std::chrono::milliseconds(100));
        }
    }

    std::chrono::milliseconds _hangTime;
    std::mutex _mutex;
    std::condition_variable _wake;
    const std::string* _doc = nullptr;
    const std::string* _name = nullptr;
    std::chrono::steady_clock::time_point _started;
    bool _stop = false;
    // Declared last, so the mutex, the condition and the flags are initialised before the thread
    // that uses them starts.
    std::thread _thread;
};

constexpr std::string_view Tokens[] = {"[",
                                       "]",
                                       "{",
                                       "}",
                                       "\"",
                                       "\\",
                                       "\\u",
                                       "\\ud800",
                                       "\\udc00",
                                       "\\ud83d\\ude00",
                                       ",",
                                       ":",
                                       "-",
                                       "0",
                                       "007",
                                       "5.",
                                       ".5",
                                       "-0.0",
                                       "1e999",
                                       "-1e-999",
                                       "1e",
                                       "+1",
                                       "null",
                                       "true",
                                       "fals",
                                       "\"a\":",
                                       "\"\":",
                                       "\t",
                                       "\n",
                                       "\x01",
                                       "\xEF\xBB\xBF",
                                       "\xED\xA0\x80",
                                       "\xFF",
                                       "\xC3",
                                       "\xF0\x9F\x98\x80",
                                       "9223372036854775808",
                                       "-9223372036854775809",
                                       "2147483648",
                                       "1.0",
                                       "[[]]",
                                       "{}",
                                       "\\u 41 "};

// An array of single chars, not a string literal, so sizeof gives exactly the number of entries
// and '\0' is one of them.
constexpr char InterestingBytes[] = {'"',    '\\',   '[',    ']',    '{',    '}', ',',  ':',    '-',
                                     '0',    '9',    'e',    '.',    '+',    ' ', '\0', '\x7F', '\x80',
                                     '\xBF', '\xC0', '\xED', '\xEF', '\xFF', 'n', 't',  'u'};

}  // namespace

Mutator::Mutator(uint64_t seed, std::vector<std::string> seeds, size_t maxBytes)
    : _state(seed), _seeds(std::move(seeds)), _maxBytes(maxBytes) {
    if (_seeds.empty()) {
        // One empty document keeps the index drawn from _seeds valid.
        _seeds.emplace_back();
    }
}

// The state moves by a fixed step and the result is mixed from it, so the seed alone fixes the
// sequence of draws.
uint64_t Mutator::Draw() {
    // splitmix64
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A number from 0 to bound - 1. A bound of 0 gives 0 without a division by zero and without using
// up a draw.
size_t Mutator::Below(size_t bound) {
    return bound == 0 ? 0 : static_cast<size_t>(Draw() % bound);
}

void Mutator::MutateOnce(std::string& doc) {
    // May equal the size, so that inserts can also append; the cases that index a byte check for
    // it, while erase, substr and insert accept it.
    const size_t at = Below(doc.size() + 1);
    // From 1 to 64 bytes, and at most one past the end: with 10 bytes and at = 8 it is 1 to 3, and
    // erase and substr clamp a 3 to the 2 that are left.
    const size_t span = 1 + Below(std::min<size_t>(doc.size() - at + 1, 64));
    switch (Below(11)) {
        case 0:
            if (at < doc.size()) {
                // Flips exactly one bit: bit 5 turns '[' (0x5B) into '{' (0x7B).
                doc[at] = static_cast<char>(doc[at] ^ (1 << Below(8)));
            }
            break;
        case 1:
            if (at < doc.size()) {
                doc[at] = InterestingBytes[Below(sizeof InterestingBytes)];
            }
            break;
        case 2:
            doc.erase(at, span);
            break;
        case 3: {
            // Copied out first, so the insert may land inside the very span it came from.
            const std::string copy = doc.substr(at, span);
            doc.insert(Below(doc.size() + 1), copy);
            break;
        }
        case 4: {
            const std::string& other = _seeds[Below(_seeds.size())];
            const size_t from = Below(other.size() + 1);
            doc.insert(at, other.substr(from, 1 + Below(other.size() - from + 1)));
            break;
        }
        case 5:
        case 6:
            doc.insert(at, Tokens[Below(std::size(Tokens))]);
            break;
        case 7: {
            const std::string_view opener = Below(2) == 0 ? "[" : "{\"a\":";
            std::string nest;
            // Half the time shallow, up to 70 levels, else up to 5000. The openers are never
            // closed here.
            const size_t depth = 1 + Below(Below(2) == 0 ? 70 : 5000);
            for (size_t i = 0; i < depth; ++i) {
                nest.append(opener);
            }
            doc.insert(at, nest);
            break;
        }
        case 8: {
            std::string number = Below(2) == 0 ? "-" : "";
            number.append(1 + Below(4000), static_cast<char>('0' + Below(10)));
            if (Below(2) == 0) {
                number.append(Below(2) == 0 ? "e" : ".5e-");
                number.append(1 + Below(20), '9');
            }
            doc.insert(at, number);
            break;
        }
        case 9:
            doc.resize(at);
            break;
        default: {
            // Many copies of one piece: long arrays, big objects, repeated keys.
            const std::string piece = doc.substr(at, span);
            const size_t copies = 1 + Below(4000);
            std::string run;
            // The size check matters for long pieces: 64 bytes 4000 times would be 256000 bytes.
            // The run passes _maxBytes by less than one piece, and Next cuts the result.
            for (size_t i = 0; i < copies && run.size() < _maxBytes; ++i) {
                run.append(piece);
            }
            doc.insert(at, run);
            break;
        }
    }
}

// Stacks 1 to 4 mutations on one seed, so a document can carry several kinds of damage.
std::string Mutator::Next() {
    std::string doc = _seeds[Below(_seeds.size())];
    const size_t steps = 1 + Below(4);
    for (size_t i = 0; i < steps; ++i) {
        MutateOnce(doc);
        // Cut after every step, so growth does not pile up. The check is needed because resize
        // would pad a shorter document with zero bytes.
        if (doc.size() > _maxBytes) {
            doc.resize(_maxBytes);
        }
    }
    return doc;
}

std::string Printable(std::string_view doc) {
    constexpr size_t Shown = 300;
    std::string out;
    for (const char c : doc.substr(0, Shown)) {
        // Without the unsigned type, a byte such as 0xFF would be negative where char is signed
        // and would not print as two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well, so a \x in the output always marks an escaped byte: a
        // newline shows as \x0A, a backslash as \x5C.
        if (byte >= 32 && byte < 127 && byte != '\\') {
            out.push_back(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out.append(escaped);
        }
    }
    if (doc.size() > Shown) {
        out.append("... (" + std::to_string(doc.size()) + " bytes)");
    }
    return out;
}

// Seed failures are reported but do not count towards MaxFailures; only failing rounds do.
void RunMutations(const MutationTarget& target, const MutationBounds& bounds) {
    InstallHeapHooks();
    for (const std::string& seed : target.Seeds) {
        try {
            target.Read(seed);
        } catch (const std::exception& error) {
            ADD_FAILURE() << target.Name << ": a seed does not read: " << error.what() << "\n  " << Printable(seed);
        }
    }
    Mutator mutator(bounds.Seed, target.Seeds, bounds.MaxDocumentBytes);
    Watchdog watchdog(bounds.HangTime);
    int failures = 0;
    for (int round = 0; round < bounds.Rounds && failures < bounds.MaxFailures; ++round) {
        const std::string doc = mutator.Next();
        std::string problem;
        watchdog.Start(&doc, &target.Name);
        const auto started = std::chrono::steady_clock::now();
        // Begun after the document is made, so the mutator's own allocations stay out of the
        // measurement.
        HeapMeter::Begin();
        try {
            target.Read(doc);
        } catch (const std::exception& error) {
            // The stated error is a proper answer to a bad document, though time and heap are
            // still checked after it.
            if (!target.IsStatedError(error)) {
                problem = std::string("throws an unstated error: ") + error.what();
            }
        } catch (...) {
            problem = "throws something that is not an exception";
        }
        const size_t peak = HeapMeter::End();
        const auto elapsed = std::chrono::steady_clock::now() - started;
        // Must come before the document goes out of scope at the end of the round.
        watchdog.Stop();
        // One problem is reported per document: a wrong throw goes before the time, and the time
        // before the heap.
        if (problem.empty() && elapsed > bounds.MaxCallTime) {
            problem = "takes " +
                      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()) + " ms";
        }
        if (problem.empty() && peak > bounds.MaxAllocatedBytes) {
            problem = "grows the heap by " + std::to_string(peak) + " bytes";
        }
        if (!problem.empty()) {
            ++failures;
            ADD_FAILURE() << target.Name << ", round " << round << ": " << problem << "\n  " << Printable(doc);
        }
    }
}

}  // namespace tarvik::testing
