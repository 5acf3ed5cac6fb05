/*
 * Turns an economy into one JSON object and back. Encoding writes the round, the flags, the teams
 * and each wallet as they stand. Decoding reads the header fields, builds a new economy and plays
 * blank rounds up to the stored one, then puts the stored wallets over the result. The wallets
 * must come last, because the replayed round ends pay credits of their own. One JsonFields gathers
 * field problems throughout and is checked twice, before the replay and after the wallets.
 */
#include "core/battle/economy/set_economy_codec.h"

#include <string>

#include "core/battle/codec/battle_state_codec.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/errors.h"
#include "core/json/json_fields.h"
#include "core/json/json_writer.h"
#include "core/json/mini_json.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

constexpr std::string_view BadField = "BAD_FIELD";

void ThrowFirstProblem(const JsonFields& f) {
    if (f.HasProblems()) {
        throw FormatError(f.Problems().front().Message);
    }
}

struct Header {
    int32_t PlayerCount = 0;
    std::optional<std::vector<int32_t>> TeamOf;
    int32_t RoundNo = 1;
    bool ShopOpen = false;
    bool SetOver = false;
};

/// The player count sizes the blank state of the replay, so it is checked before one is made. A team map of
/// another length sets the economy's seats itself; the replay's first round end then refuses the blank state.
void CheckSeats(const Header& h) {
    if (h.PlayerCount < BattleSetup::MinPlayers || h.PlayerCount > BattleSetup::MaxPlayers) {
        throw ArgumentError("playerCount must be between 2 and 8, was " + std::to_string(h.PlayerCount));
    }
}

// Overwrites the replayed wallets in place. A seat the array leaves out keeps what the replay gave
// it.
void ReadWallets(JsonFields& f, const JsonObject& o, SetEconomy& economy) {
    const JsonArray* wallets = f.Array(&o, "wallets", true);
    if (wallets == nullptr) {
        return;
    }
    for (const JsonValue& element : *wallets) {
        const JsonObject& w = BattleStateCodec::Obj(&element);
        // The default of -1 belongs to no seat, so it ends in the out-of-range report below.
        SeatWallet* wallet = economy.Wallet(f.Int(&w, "seat", -1, true));
        if (wallet == nullptr) {
            // Reported rather than thrown, so the remaining wallets are still read; Decode throws
            // after the loop.
            f.Report(std::string(BadField), "wallet seat out of range");
            continue;
        }
        // Assigned, not added: a replay into round 3 has already paid two round ends, and that pay
        // must vanish here.
        wallet->Credits = f.Int(&w, "credits", 0, true);
        wallet->FinishedShopping = BattleStateCodec::Bool(&w, "finished");
        BattleStateCodec::ReadCounts(f, f.Object(&w, "ammo", true), wallet->Inventory.Ammo);
        BattleStateCodec::ReadCounts(f, f.Object(&w, "items", true), wallet->Inventory.Items);
        BattleStateCodec::ReadCounts(f, f.Object(&w, "purchased", true), wallet->PurchasedThisSet);
    }
}

}  // namespace

// Each wallet carries its own seat number, so reading back does not rely on the order of the
// array.
std::string SetEconomyCodec::Encode(const SetEconomy& e) {
    JsonWriter w;
    w.BeginObject();
    w.Prop("format", Format);
    w.Prop("roundNo", e.RoundNo());
    w.Prop("shopOpen", e.ShopOpen());
    w.Prop("setOver", e.SetOver());
    w.Prop("playerCount", e.PlayerCount());
    w.Name("teamOf");
    BattleStateCodec::WriteInts(w, e.TeamOf().has_value() ? &*e.TeamOf() : nullptr);
    w.Name("wallets").BeginArray();
    for (const SeatWallet& wallet : e.Wallets()) {
        w.BeginObject();
        w.Prop("seat", wallet.Seat);
        w.Prop("credits", wallet.Credits);
        w.Prop("finished", wallet.FinishedShopping);
        w.Name("ammo");
        BattleStateCodec::WriteCounts(w, wallet.Inventory.Ammo);
        w.Name("items");
        BattleStateCodec::WriteCounts(w, wallet.Inventory.Items);
        w.Name("purchased");
        BattleStateCodec::WriteCounts(w, wallet.PurchasedThisSet);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.ToString();
}

SetEconomy SetEconomyCodec::Decode(std::string_view json, std::shared_ptr<const Ruleset> rules) {
    if (rules == nullptr) {
        throw ArgumentError("rules must not be null");
    }
    const JsonValue root = MiniJson::Parse(json);
    const JsonObject* o = root.AsObject();
    if (o == nullptr) {
        throw FormatError("Economy must be an object");
    }
    JsonFields f;
    // Tested before the other fields, so a text in another format is refused as such and not for a
    // field it lacks. The default 0 differs from Format.
    if (f.Int(o, "format", 0, true) != Format) {
        throw FormatError("Unsupported economy format");
    }
    Header h;
    h.PlayerCount = f.Int(o, "playerCount", 0, true);
    h.TeamOf = BattleStateCodec::ReadInts(f, o, "teamOf");
    h.RoundNo = f.Int(o, "roundNo", 1, true);
    h.ShopOpen = BattleStateCodec::Bool(o, "shopOpen");
    h.SetOver = BattleStateCodec::Bool(o, "setOver");
    // Has to precede the replay: a defaulted round number of 1 would pass the range check below.
    ThrowFirstProblem(f);
    if (h.RoundNo < 1 || h.RoundNo > rules->RoundsPerSet) {
        throw FormatError("Economy round out of range");
    }
    CheckSeats(h);

    const BattleSetup setup =
        h.TeamOf.has_value() ? BattleSetup::Teams(h.TeamOf, 0, 0) : BattleSetup::FreeForAll(h.PlayerCount, 0, 0);
    // rules is moved away here and is null afterwards, so RoundsPerSet has to be read above.
    SetEconomy economy(std::move(rules), setup);
    const BattleState blank = BlankState(h.PlayerCount);
    // For round 3 this ends and leaves rounds 1 and 2, which gives round 3 with the shop closed.
    for (int32_t round = 1; round < h.RoundNo; ++round) {
        economy.EndRound(blank);
        economy.StartNextRound();
    }
    // One more round end serves both flags; the economy itself decides whether that opens the shop
    // or ends the set.
    if (h.ShopOpen || h.SetOver) {
        economy.EndRound(blank);
    }

    ReadWallets(f, *o, economy);
    ThrowFirstProblem(f);
    // For example, setOver stored with round 2 of a 5-round set replays to an open shop and is
    // refused.
    if (economy.ShopOpen() != h.ShopOpen || economy.SetOver() != h.SetOver) {
        throw FormatError("Economy flags are inconsistent");
    }
    return economy;
}

// EndRound compares the number of tanks with the set, so the replay needs one tank per player,
// though nothing else is filled in.
BattleState SetEconomyCodec::BlankState(int32_t players) {
    BattleState state;
    for (int32_t seat = 0; seat < players; ++seat) {
        TankState tank;
        tank.Seat = seat;
        state.Tanks.push_back(std::move(tank));
    }
    return state;
}

}  // namespace tarvik
