/*
 * Tests a match step for news and builds a reduced copy that shares the news records by pointer,
 * while Before, After and Action stay null and Snapshot stays false.
 */
#include "client/services/online/match/match_step.h"

namespace tarvik {

bool MatchStep::HasNews() const {
    return Timeout != nullptr || Forfeit != nullptr || Round != nullptr || Result != nullptr || ShopOpened;
}

MatchStep MatchStep::NewsOnly() const {
    MatchStep news;
    news.Type = StepType::Info;
    news.Version = Version;
    news.Kind = Kind;
    news.Phase = Phase;
    news.Timeout = Timeout;
    news.Forfeit = Forfeit;
    news.Round = Round;
    news.Result = Result;
    news.ShopOpened = ShopOpened;
    return news;
}

}  // namespace tarvik
