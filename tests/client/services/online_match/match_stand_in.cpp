/*
 * Plays the server's side of one match for client tests: it resolves commands with a real battle
 * and writes the JSON that the match routes answer with. A posted command passes through the
 * checks in the commands route, changes the battle, and leaves a batch and a receipt behind; a
 * sync then turns those batches, or the whole state, into an answer. The routes and the tests
 * share one MatchStandIn, and the tests steer it through its fault fields. Batches has to grow by
 * one entry with each new version, because SyncJson finds a batch by its version number.
 */
#include "match_stand_in.h"

#include <algorithm>
#include <cctype>

#include "core/contracts/action_resolved_json.h"
#include "core/contracts/command_envelope.h"
#include "core/contracts/command_json.h"
#include "core/contracts/errors.h"
#include "core/json/json_writer.h"
#include "server/test_server.h"

namespace tarvik::test {

namespace {

// Goes through unsigned char because tolower is undefined for negative char values.
std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string Receipt(const std::string& commandId, int64_t version, std::string_view result = "committed") {
    JsonWriter w;
    w.BeginObject().Prop("commandId", commandId).Prop("result", result).Prop("acceptedVersion", version).EndObject();
    return w.ToString();
}

// Describes the state as it stands now, so it must be called after the action has been resolved:
// version, turn and hash are those that follow the action.
std::string Batch(const MatchStandIn& m, const ActionResolved& action, bool corrupt, bool timedOut = false) {
    const BattleState& state = *m.Server.State();
    std::string hash = corrupt ? std::string(64, '0') : StateHasher::Compute(state);
    JsonWriter w;
    w.BeginObject()
        .Prop("version", state.Version)
        .Prop("kind", "ActionResolved")
        .Prop("roundNo", 1)
        .Prop("turnNo", state.TurnNo)
        .Prop("phase", "aim")
        .Prop("currentSeat", state.CurrentSeat)
        .Prop("stateHash", hash)
        .EndObject();
    // The action goes in as the contract's own text.
    std::string text = w.ToString();
    // Takes off the closing brace so that more members can be appended as ready-made text; the
    // return puts it back.
    text.pop_back();
    if (timedOut) {
        text += ",\"timeout\":{\"seat\":0,\"consecutive\":1,\"forfeited\":false}";
    }
    return text + ",\"action\":" + ActionResolvedJson::Write(action) + "}";
}

// The details object is written only when a detail is given, so a refusal without one carries just
// its code.
ServerResponse Refuse(int status, std::string_view code, std::optional<std::string> detail = std::nullopt) {
    JsonWriter w;
    w.BeginObject().Prop("code", code);
    if (detail) {
        w.Name("details").BeginObject().Prop("detail", *detail).EndObject();
    }
    w.EndObject();
    return ServerResponse::Json(status, w.ToString());
}

}  // namespace

// The pass is resolved before the batch is written. Both flags are then cleared, so a fault marks
// one batch and the next is normal again.
void MatchStandIn::OpponentPasses() {
    std::shared_ptr<const ActionResolved> action = Server.Pass();
    Batches.push_back(Batch(*this, *action, CorruptNextHash, TimeOutNext));
    CorruptNextHash = false;
    TimeOutNext = false;
}

// The index in Players is the seat number, so the order in which a test fills the list decides who
// sits where.
int32_t MatchStandIn::SeatOfToken(const std::string& token) const {
    for (std::size_t i = 0; i < Players.size(); ++i) {
        if (Players[i].Token == token) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

std::string MatchStandIn::SyncJson(int64_t after) const {
    const BattleState& state = *Server.State();
    int64_t head = Head();
    // An `after` equal to the head is still answered with events, as an empty list. With the head
    // at 3, after 1 gives versions 2 and 3, after 3 gives none, and 0 or 4 gives a snapshot.
    bool snapshot = after <= 0 || after > head;
    JsonWriter w;
    w.BeginObject()
        .Prop("matchId", MatchId)
        .Prop("mapVersionId", MapVersionId)
        .Prop("status", Status)
        .Prop("headVersion", head)
        .Prop("stateHash", StateHasher::Compute(state))
        .Prop("phase", "aim")
        .Prop("roundNo", 1)
        .Prop("turnNo", state.TurnNo)
        .Prop("format", snapshot ? "snapshot" : "events");
    w.Name("seats").BeginArray();
    for (std::size_t i = 0; i < Players.size(); ++i) {
        w.BeginObject()
            .Prop("seat", static_cast<int32_t>(i))
            .Prop("userId", Players[i].UserId)
            .Prop("nickname", Players[i].Nickname)
            .Prop("controlEpoch", Players[i].ControlEpoch)
            .EndObject();
    }
    w.EndArray();
    std::string text = w.ToString();
    if (snapshot) {
        JsonWriter s;
        s.BeginObject().Prop("version", head).Prop("phase", "aim").Prop("roundNo", 1).Prop("roundLimit", 1).EndObject();
        std::string snap = s.ToString();
        snap.pop_back();
        snap += ",\"battle\":" + BattleStateCodec::EncodePublic(state) + "}";
        return text + ",\"snapshot\":" + snap + "}";
    }
    text += ",\"events\":[";
    for (int64_t v = after + 1; v <= head; ++v) {
        // Version 2 is at index 0, hence v - 2. The comma goes before every batch but the first.
        text += (v > after + 1 ? "," : "") + Batches[static_cast<std::size_t>(v - 2)];
    }
    return text + "]}";
}

void AddMatchRoutes(TestServer& server, const std::shared_ptr<MatchStandIn>& match) {
    const std::string base = "/api/v1/matches/{id}/";
    auto seatOf = [match](const ServerRequest& request) { return match->SeatOfToken(request.Bearer().value_or("")); };
    server.Route("GET", base + "sync", [match, seatOf](const ServerRequest& request) {
        if (seatOf(request) < 0) {
            return ServerResponse::Error(401, "UNAUTHENTICATED");
        }
        if (request.Params.at("id") != match->MatchId) {
            return ServerResponse::Error(404, "MATCH_NOT_FOUND");
        }
        // A request without `after` counts as 0 and so gets a snapshot.
        int64_t after = std::stoll(request.QueryParam("after").value_or("0"));
        match->SyncAfters.push_back(after);
        return ServerResponse::Json(200, match->SyncJson(after));
    });
    server.Route("POST", base + "commands", [match, seatOf](const ServerRequest& request) {
        int32_t seat = seatOf(request);
        if (seat < 0) {
            return ServerResponse::Error(401, "UNAUTHENTICATED");
        }
        // Recorded before parsing, so a test also sees the bodies that are refused below.
        match->Bodies.push_back(request.Body);
        CommandEnvelope envelope;
        try {
            envelope = CommandJson::Parse(request.Body, seat);
        } catch (const FormatError& e) {
            return Refuse(400, "BAD_COMMAND", std::string(e.what()));
        }
        std::string id = Lower(envelope.CommandId.value_or(""));
        // A known id must be looked up before the status, epoch and version checks. A command that
        // took the match from 1 to 2 still expects version 1 when it is resent, and would be
        // refused as stale instead of getting its receipt.
        if (auto known = match->Receipts.find(id); known != match->Receipts.end()) {
            ++match->Repeated;
            // A resend uses up a lost receipt as well. With LoseReceipts at 2, the committing post
            // and the first resend get a 502, and the third post is answered.
            if (match->LoseReceipts > 0) {
                --match->LoseReceipts;
                return ServerResponse::Error(502, "BAD_GATEWAY");
            }
            // Gives the version stored at the commit, even if the head has moved on since.
            return ServerResponse::Json(200, Receipt(*envelope.CommandId, known->second));
        }
        if (match->Status != "active") {
            return Refuse(409, "MATCH_NOT_ACTIVE");
        }
        if (envelope.ControlEpoch != match->Players[static_cast<std::size_t>(seat)].ControlEpoch) {
            return Refuse(409, "STALE_CONTROL");
        }
        if (envelope.ExpectedVersion != match->Head()) {
            return Refuse(409, "STALE_VERSION");
        }
        ResolveResult result = match->Server.Battle->Submit(*envelope.Command);
        if (!result.Accepted) {
            return Refuse(422, result.ErrorCode.value_or("REJECTED"), std::string("refused by the rules"));
        }
        // TimeOutNext is left alone here; it waits for OpponentPasses.
        match->Batches.push_back(Batch(*match, *match->Server.Battle->History().back(), match->CorruptNextHash));
        match->CorruptNextHash = false;
        // Read after the submit, so this is the version the command produced.
        match->Receipts[id] = match->Head();
        ++match->Committed;
        if (match->LoseReceipts > 0) {
            --match->LoseReceipts;
            return ServerResponse::Error(502, "BAD_GATEWAY");
        }
        // The command is already committed and its receipt stored, so a resend gets "committed"
        // from the branch for known ids.
        if (match->BadReceipts > 0) {
            --match->BadReceipts;
            return ServerResponse::Json(200, Receipt(*envelope.CommandId, match->Head(), "pending"));
        }
        return ServerResponse::Json(200, Receipt(*envelope.CommandId, match->Head()));
    });
    server.Route("POST", base + "claim-control", [match, seatOf](const ServerRequest& request) {
        int32_t seat = seatOf(request);
        if (seat < 0) {
            return ServerResponse::Error(401, "UNAUTHENTICATED");
        }
        // From here on, commands that carry the earlier epoch are refused with STALE_CONTROL.
        int32_t epoch = ++match->Players[static_cast<std::size_t>(seat)].ControlEpoch;
        return ServerResponse::Json(200, "{\"controlEpoch\":" + std::to_string(epoch) + "}");
    });
    server.Route("POST", base + "ws-ticket", [match](const ServerRequest&) {
        if (!match->ServeTickets) {
            return ServerResponse::Error(404, "NOT_FOUND");
        }
        return ServerResponse::Json(200, R"({"ticket":"ticket-1","url":"/rt/v1"})");
    });
}

}  // namespace tarvik::test
