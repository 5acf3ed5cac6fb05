#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

/// Fetches a list of items with a bounded number of fetches in flight, keeping the results in input order.
namespace LobbyDownloads {

/// Fetches in flight at most.
inline constexpr int MaxInFlight = 3;

namespace Detail {

template <class Item, class Result>
struct Drain {
    std::vector<Item> Items;
    std::function<Task<Result>(Item, CancelToken)> Fetch;
    CancelToken Ct;
    std::vector<std::optional<Result>> Slots;
    /// The index last claimed; -1 before the first.
    std::ptrdiff_t Next = -1;
};

/// One worker: claims the next unclaimed item until none is left, or ends by cancellation.
template <class Item, class Result>
Task<> Worker(std::shared_ptr<Drain<Item, Result>> drain) {
    for (;;) {
        drain->Ct.ThrowIfCancelled();
        const std::ptrdiff_t index = ++drain->Next;
        if (index >= static_cast<std::ptrdiff_t>(drain->Items.size())) {
            co_return;
        }
        const auto at = static_cast<std::size_t>(index);
        Task<Result> fetching = drain->Fetch(drain->Items[at], drain->Ct);
        Result result = co_await fetching;
        drain->Slots[at].emplace(std::move(result));
    }
}

}  // namespace Detail

/// One result per item, result i belonging to item i. Starts min(MaxInFlight, items) workers, one after the other
/// (a fetch that ends without waiting lets its worker go on before the next starts), and waits for all of them.
/// Fails with the first failed worker's failure (in start order) after every worker ended; ends cancelled when the
/// workers only ended by cancellation or `ct` is cancelled at the end.
template <class Item, class Result>
Task<std::vector<Result>> LoadAsync(std::vector<Item> items, std::function<Task<Result>(Item, CancelToken)> fetch,
                                    CancelToken ct) {
    ct.ThrowIfCancelled();
    auto drain = std::make_shared<Detail::Drain<Item, Result>>();
    drain->Items = std::move(items);
    drain->Fetch = std::move(fetch);
    drain->Ct = ct;
    drain->Slots.resize(drain->Items.size());
    const std::size_t count = std::min<std::size_t>(MaxInFlight, drain->Items.size());
    std::vector<Task<>> workers;
    workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        workers.push_back(Detail::Worker(drain));
    }
    std::exception_ptr failure;
    bool cancelled = false;
    for (Task<>& worker : workers) {
        // The wait stays out of the try that handles its failure (see Task::Settled).
        co_await worker.Settled();
        try {
            worker.Result();
        } catch (const TaskCancelled&) {
            cancelled = true;
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (cancelled) {
        throw TaskCancelled();
    }
    ct.ThrowIfCancelled();
    std::vector<Result> results;
    results.reserve(drain->Slots.size());
    for (std::optional<Result>& slot : drain->Slots) {
        results.push_back(std::move(*slot));
    }
    co_return results;
}

}  // namespace LobbyDownloads
}  // namespace tarvik
