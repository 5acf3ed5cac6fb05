#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tarvik::testing {

/// How far one mutation run goes. Every bound is fixed, so a run is the same on every machine.
struct MutationBounds {
    uint64_t Seed = 0x7A41'0001;
    /// Mutated documents read per target.
    int Rounds = 5000;
    /// Documents are cut to this size after mutating.
    size_t MaxDocumentBytes = size_t{128} * 1024;
    /// A single read taking longer fails the test (sanitizer builds run several times slower).
    std::chrono::milliseconds MaxCallTime{1000};
    /// A single read still running after this is a hang: the document is printed and the program aborts.
    std::chrono::milliseconds HangTime{20000};
    /// Peak heap growth of a single read; measured in AddressSanitizer builds, where the test is meant to run.
    size_t MaxAllocatedBytes = size_t{256} * 1024 * 1024;
    /// The run stops after this many failing documents.
    int MaxFailures = 5;
};

/// A reader under test: it must return, or throw its stated error, for any text.
struct MutationTarget {
    std::string Name;
    /// Valid documents to start from; each must read without any error.
    std::vector<std::string> Seeds;
    std::function<void(std::string_view)> Read;
    std::function<bool(const std::exception&)> IsStatedError;
};

/// A target whose reader throws StatedError (or a type derived from it) for bad text. A reader that never
/// throws may name std::nullptr_t here.
template <typename StatedError, typename Reader>
MutationTarget ReaderTarget(std::string name, std::vector<std::string> seeds, Reader read) {
    MutationTarget target;
    target.Name = std::move(name);
    target.Seeds = std::move(seeds);
    target.Read = [read](std::string_view text) { read(text); };
    target.IsStatedError = [](const std::exception& error) {
        if constexpr (std::is_class_v<StatedError>) {
            return dynamic_cast<const StatedError*>(&error) != nullptr;
        } else {
            (void)error;
            return false;
        }
    };
    return target;
}

/// Seeded byte mutations of seed documents: bit flips, byte changes, deletions, duplications, splices between
/// seeds, inserted JSON tokens, deep nesting, huge numbers and truncations.
class Mutator {
public:
    Mutator(uint64_t seed, std::vector<std::string> seeds, size_t maxBytes);
    /// The next mutated document.
    [[nodiscard]] std::string Next();

private:
    [[nodiscard]] uint64_t Draw();
    [[nodiscard]] size_t Below(size_t bound);
    void MutateOnce(std::string& doc);

    uint64_t _state;
    std::vector<std::string> _seeds;
    size_t _maxBytes;
};

/// Reads the seeds, then Rounds mutated documents, and adds a test failure for every read that throws anything
/// but the stated error, takes longer than MaxCallTime or grows the heap by more than MaxAllocatedBytes.
void RunMutations(const MutationTarget& target, const MutationBounds& bounds = {});

/// The document as printable text for a failure message, cut to a few hundred bytes.
[[nodiscard]] std::string Printable(std::string_view doc);

}  // namespace tarvik::testing

/// One reader in the mutation table, as a test of its own:
///   TARVIK_MUTATION_TEST(MapSource, FormatError, MapSeeds(), [](std::string_view t) { (void)MapSource::Parse(t); });
#define TARVIK_MUTATION_TEST(NAME, STATED_ERROR, SEEDS, READER)                                               \
    TEST(ReaderMutationTest, NAME) {                                                                          \
        ::tarvik::testing::RunMutations(::tarvik::testing::ReaderTarget<STATED_ERROR>(#NAME, SEEDS, READER)); \
    }
