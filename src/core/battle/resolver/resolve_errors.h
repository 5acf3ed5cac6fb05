/*
 * Gives every rejection reason one named compile-time text, so code that refuses a command and
 * code that compares the reason share one spelling. ResolveResult::Reject takes such a code as a
 * view and copies it into the result's ErrorCode.
 */
#pragma once

#include <string_view>

namespace tarvik {

/// The upper-case reason codes of rejected commands, shared by resolution, the item rules, the shop and the set
/// economy.
namespace ResolveErrors {

// Each view points at a string literal, which lives as long as the program, so a code can be
// passed on without an owner. Inline lets many source files include these definitions and still
// share one object.
inline constexpr std::string_view MatchEnded = "MATCH_ENDED";
inline constexpr std::string_view NotYourTurn = "NOT_YOUR_TURN";
inline constexpr std::string_view InvalidSeat = "INVALID_SEAT";
inline constexpr std::string_view InvalidMove = "INVALID_MOVE";
inline constexpr std::string_view UnknownWeapon = "UNKNOWN_WEAPON";
inline constexpr std::string_view NoAmmo = "NO_AMMO";
inline constexpr std::string_view InvalidAim = "INVALID_AIM";
inline constexpr std::string_view ShopClosed = "SHOP_CLOSED";
inline constexpr std::string_view UnknownCommand = "UNKNOWN_COMMAND";
inline constexpr std::string_view UnknownItem = "UNKNOWN_ITEM";
inline constexpr std::string_view NoItem = "NO_ITEM";
inline constexpr std::string_view ItemNotUsable = "ITEM_NOT_USABLE";
inline constexpr std::string_view ItemLimit = "ITEM_LIMIT";
inline constexpr std::string_view InvalidTarget = "INVALID_TARGET";
inline constexpr std::string_view NotForSale = "NOT_FOR_SALE";
inline constexpr std::string_view InvalidQuantity = "INVALID_QUANTITY";
inline constexpr std::string_view NoCredits = "NO_CREDITS";
inline constexpr std::string_view HoldLimit = "HOLD_LIMIT";
inline constexpr std::string_view SetLimit = "SET_LIMIT";
inline constexpr std::string_view DuplicateCommand = "DUPLICATE_COMMAND";

}  // namespace ResolveErrors
}  // namespace tarvik
