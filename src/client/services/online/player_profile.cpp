/*
 * Builds an account profile from one server answer and fills gaps from the previous profile, so a
 * partial answer does not erase fields already known. HasRole then searches the role list that
 * From left.
 */
#include "client/services/online/player_profile.h"

#include <algorithm>

#include "client/net/json_view.h"

namespace tarvik {

bool PlayerProfile::HasRole(std::string_view role) const {
    return std::find(Roles.begin(), Roles.end(), role) != Roles.end();
}

PlayerProfile PlayerProfile::From(const JsonView& v, const PlayerProfile* previous) {
    const JsonView& outer = v;
    // An answer without a nested object is read as the user itself, so flat and nested answers
    // share the code below.
    JsonView inner = outer;
    for (const char* key : {"user", "profile", "me"}) {
        if (outer[key].IsObject()) {
            inner = outer[key];
            break;
        }
    }

    PlayerProfile p;
    p.UserId = inner.FirstStr({"userId", "id"});
    if (!p.UserId.has_value()) {
        p.UserId = outer.FirstStr({"userId"});
    }
    if (!p.UserId.has_value() && previous != nullptr) {
        p.UserId = previous->UserId;
    }

    p.Nickname = inner.FirstStr({"nickname", "displayName"});
    if (!p.Nickname.has_value() && previous != nullptr) {
        p.Nickname = previous->Nickname;
    }

    p.GameSessionId = outer.FirstStr({"gameSessionId", "sessionId"});
    if (!p.GameSessionId.has_value()) {
        p.GameSessionId = inner.FirstStr({"gameSessionId", "sessionId"});
    }
    if (!p.GameSessionId.has_value() && previous != nullptr) {
        p.GameSessionId = previous->GameSessionId;
    }

    const JsonView roles = inner["roles"].IsArray() ? inner["roles"] : outer["roles"];
    // An empty array counts as an answer and clears the roles; a missing or non-array value keeps
    // the previous ones.
    if (roles.IsArray()) {
        p.Roles = roles.StrList();
    } else if (previous != nullptr) {
        p.Roles = previous->Roles;
    }
    return p;
}

}  // namespace tarvik
