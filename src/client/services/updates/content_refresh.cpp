/*
 * Runs the content refresh as one coroutine: it fetches the map list, then the ruleset that the
 * list names, then the maps one at a time. Each fetch after the list goes through Step, which
 * turns an ordinary failure into false, so the loop counts it and moves on. Progress fields change
 * between the awaits, where a reader on the same thread can see them. Every way out of the try
 * block reaches the same closing lines, which end the running state.
 */
#include "client/services/updates/content_refresh.h"

#include <algorithm>
#include <filesystem>

#include "client/net/api_call.h"
#include "client/net/api_client.h"
#include "client/net/api_exception.h"
#include "client/net/json_view.h"
#include "client/services/online/downloaded_map.h"
#include "client/services/online/game_api.h"
#include "client/services/online/map_cache.h"
#include "client/services/online/official_map.h"
#include "client/services/online/online_session.h"
#include "client/services/updates/ruleset_cache.h"
#include "client/ui/loc/loc.h"
#include "host/app/log.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

constexpr int64_t SignInLost = 401;
constexpr int64_t ClientTooOld = 426;
constexpr const char* Separator = " \u00B7 ";

Task<> FetchRuleset(std::shared_ptr<ApiClient> client, std::string rulesetId, CancelToken ct) {
    co_await RulesetCache::FetchAsync(std::move(client), std::move(rulesetId), ct);
}

// The map comes back through a shared slot because Step takes a task without a value; the slot
// stays null when the fetch throws.
Task<> FetchMap(std::shared_ptr<GameApi> api, OfficialMap map, CancelToken ct,
                std::shared_ptr<std::shared_ptr<const DownloadedMap>> result) {
    *result = co_await MapCache::FetchAsync(std::move(api), std::move(map), ct, false);
}

std::string StepLabel(const OfficialMap& map) {
    return map.Title.empty() ? map.Slug : map.Title;
}

}  // namespace

float ContentRefresh::Fraction() const {
    if (_total <= 0) {
        return 0.0f;
    }
    return std::clamp(static_cast<float>(_done) / static_cast<float>(_total), 0.0f, 1.0f);
}

// The awaited work reports failure by exception only. Server errors other than 401 and 426, and
// file system errors, become a logged warning and false; whatever is not caught here, a
// cancellation included, unwinds into RunAsync and ends the refresh.
Task<bool> ContentRefresh::Step(Task<> work) {
    std::optional<std::string> warning;
    try {
        co_await work;
        co_return true;
    } catch (const ApiException& failure) {
        // Sign-in lost and client too old end the whole refresh; the caller's summary describes them.
        if (failure.Status() == SignInLost || failure.Status() == ClientTooOld) {
            throw;
        }
        warning = failure.Error().ToString();
    } catch (const std::filesystem::filesystem_error& failure) {
        warning = failure.what();
    }
    Log::Warning("[ContentRefresh] " + *warning);
    co_return false;
}

Task<> ContentRefresh::RunAsync(std::shared_ptr<OnlineSession> session, CancelToken ct) {
    if (_running || session == nullptr) {
        co_return;
    }
    // Set before the first await, so a second call made while this one is suspended returns at the
    // check above.
    _running = true;
    _done = 0;
    // The list request is the one known step until its answer tells how many follow.
    _total = 1;
    _current = Loc::T("update.content.step_list");
    int maps = 0;
    int fresh = 0;
    int failed = 0;

    std::exception_ptr unexpected;
    try {
        std::shared_ptr<GameApi> api = session->Api;
        ApiCall call = ApiCall::Get("/api/v1/maps");
        call.RetryTransient = true;
        const JsonView answer = co_await api->Client->SendJsonAsync(std::move(call), ct);
        std::vector<OfficialMap> items;
        for (const JsonView item : answer.FirstArray({"maps", "items"}).Items()) {
            items.push_back(OfficialMap::From(item));
        }
        const std::optional<std::string> rulesetId = answer["rulesetId"].Str(std::nullopt);
        _done = 1;
        // The list itself counts as a step, and so does a named ruleset: 5 maps with a ruleset
        // give 7, so the fraction stands at 1/7 here and reaches 7/7 after the last map.
        _total = static_cast<int>(items.size()) + (rulesetId.has_value() ? 2 : 1);

        if (rulesetId.has_value()) {
            _current = Loc::T("update.content.step_rules");
            const bool ok = co_await Step(FetchRuleset(api->Client, *rulesetId, ct));
            if (!ok) {
                ++failed;
            }
            ++_done;
        }
        for (const OfficialMap& map : items) {
            _current = StepLabel(map);
            auto fetched = std::make_shared<std::shared_ptr<const DownloadedMap>>();
            const bool ok = co_await Step(FetchMap(api, map, ct, fetched));
            // A fetch that ended without an exception but left the slot null counts as failed too.
            if (ok && *fetched != nullptr) {
                ++maps;
                if (!(*fetched)->FromCache) {
                    ++fresh;
                }
                // Maps are filed in the session by version id, as each arrives, so those already
                // fetched stay there if a later step ends the refresh. A map without an id is
                // counted but not filed.
                if (map.VersionId.has_value()) {
                    session->Downloads[*map.VersionId] = *fetched;
                }
            } else {
                ++failed;
            }
            ++_done;
        }

        std::string summary = Loc::F("update.content.summary", maps);
        if (fresh >= 1) {
            summary += " " + Loc::F("update.content.fresh", fresh);
        }
        // The count covers the ruleset as well as the maps: with 3 maps fetched, one of them from
        // the cache, and a failed ruleset, the line reports 3 maps, 2 fresh and 1 failed.
        if (failed >= 1) {
            summary += Separator + Loc::F("update.content.failed_count", failed);
        }
        _summary = std::move(summary);
    } catch (const TaskCancelled&) {
        _summary = Loc::T("update.content.canceled");
    } catch (const ApiException& failure) {
        _summary = Loc::F("update.content.failed", failure.Error().Describe());
    } catch (...) {
        // Kept rather than thrown on at once, so that the lines below still clear the running
        // flag; otherwise each later call would return without doing anything.
        unexpected = std::current_exception();
    }
    _running = false;
    _current.clear();
    _finishedAt = static_cast<float>(Time::RealSinceStartup());
    if (unexpected) {
        std::rethrow_exception(unexpected);
    }
}

}  // namespace tarvik
