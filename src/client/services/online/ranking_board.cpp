/*
 * Reads a ranking answer into a board, leaving the account's own row and the leaders' rows to
 * PlayerRank::From.
 */
#include "client/services/online/ranking_board.h"

#include "client/net/json_view.h"

namespace tarvik {

RankingBoard RankingBoard::From(const JsonView& v) {
    RankingBoard board;
    board.RegisteredPlayers = v["registeredPlayers"].Long(0);
    board.RankedPlayers = v["rankedPlayers"].Long(0);
    board.TutorialCompleted = v["tutorialCompleted"].Bool(false);
    board.Me = PlayerRank::From(v["me"]);
    // Rows are appended as they come, neither sorted nor checked against Position.
    for (const JsonView row : v["leaders"].Items()) {
        board.Leaders.push_back(PlayerRank::From(row));
    }
    return board;
}

}  // namespace tarvik
