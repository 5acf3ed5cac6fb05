#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// The kinds of command a seat can give. The member names are the wire names of the types.
enum class CommandType : int32_t {
    Move = 0,
    Fire = 1,
    Pass = 2,
    Surrender = 3,
    Buy = 4,
    FinishShopping = 5,
    UseItem = 6,
    TransferCredits = 7,
};

/// "Move", "Fire", ...: the wire name of a command type; "" for a value outside the enumeration.
[[nodiscard]] std::string_view CommandTypeName(CommandType type);
/// The command type of an exact, case-sensitive wire name.
[[nodiscard]] std::optional<CommandType> ParseCommandType(std::string_view name);

/// What a seat does on its turn or in the shop. The resolver checks it; a command itself checks nothing.
class GameCommand {
public:
    GameCommand() = default;
    explicit GameCommand(int32_t seat) : Seat(seat) {}
    virtual ~GameCommand() = default;

    [[nodiscard]] virtual tarvik::CommandType Type() const = 0;
    /// A copy of the command of the same class.
    [[nodiscard]] virtual std::unique_ptr<GameCommand> Clone() const = 0;

    /// The seat that gives the command.
    int32_t Seat = 0;

protected:
    GameCommand(const GameCommand&) = default;
    GameCommand& operator=(const GameCommand&) = default;
};

/// Drives along a path of support cells.
class MoveCommand final : public GameCommand {
public:
    MoveCommand() = default;
    MoveCommand(int32_t seat, std::vector<CellKey> path) : GameCommand(seat), Path(std::move(path)) {}
    [[nodiscard]] tarvik::CommandType Type() const override { return CommandType::Move; }
    [[nodiscard]] std::unique_ptr<GameCommand> Clone() const override { return std::make_unique<MoveCommand>(*this); }

    /// The support cells stepped onto, in order, without the start.
    std::vector<CellKey> Path;
    /// An item used while moving.
    std::optional<std::string> UseItem;
};

/// Fires a shell.
class FireCommand final : public GameCommand {
public:
    FireCommand() = default;
    FireCommand(int32_t seat, std::optional<std::string> weaponId, int32_t yaw10, int32_t pitch10, int32_t power)
        : GameCommand(seat), WeaponId(std::move(weaponId)), Yaw10(yaw10), Pitch10(pitch10), Power(power) {}
    [[nodiscard]] tarvik::CommandType Type() const override { return CommandType::Fire; }
    [[nodiscard]] std::unique_ptr<GameCommand> Clone() const override { return std::make_unique<FireCommand>(*this); }

    std::optional<std::string> WeaponId = std::string("standard");
    /// Aim in tenths of a degree.
    int32_t Yaw10 = 0;
    int32_t Pitch10 = 0;
    /// Launch power.
    int32_t Power = 0;
};

class PassCommand final : public GameCommand {
public:
    PassCommand() = default;
    explicit PassCommand(int32_t seat) : GameCommand(seat) {}
    [[nodiscard]] tarvik::CommandType Type() const override { return CommandType::Pass; }
    [[nodiscard]] std::unique_ptr<GameCommand> Clone() const override { return std::make_unique<PassCommand>(*this); }
};

class SurrenderCommand final : public GameCommand {
public:
    SurrenderCommand() = default;
    explicit SurrenderCommand(int32_t seat) : GameCommand(seat) {}
    [[nodiscard]] tarvik::CommandType Type() const override { return CommandType::Surrender; }
    [[nodiscard]] std::unique_ptr<GameCommand> Clone() const override {
        return std::make_unique<SurrenderCommand>(*this);
    }
};

/// Buys shells between rounds.
class BuyCommand final : public GameCommand {
public:
    BuyCommand() = default;
    BuyCommand(int32_t seat, std::optional<std::string> weaponId, int32_t quantity)
        : GameCommand(seat), WeaponId(std::move(weaponId)), Quantity(quantity) {}
    [[nodiscard]] tarvik::CommandType Type() const override { return CommandType::Buy; }
    [[nodiscard]] std::unique_ptr<GameCommand> Clone() const override { return std::make_unique<BuyCommand>(*this); }

    std::optional<std::string> WeaponId;
    int32_t Quantity = 1;
};

class FinishShoppingCommand final : public GameCommand {
public:
    FinishShoppingCommand() = default;
    [[nodiscard]] tarvik::CommandType Type() const override { return CommandType::FinishShopping; }
    [[nodiscard]] std::unique_ptr<GameCommand> Clone() const override {
        return std::make_unique<FinishShoppingCommand>(*this);
    }
};

/// Uses an item, on a seat or a cell when the item needs one.
class UseItemCommand final : public GameCommand {
public:
    UseItemCommand() = default;
    UseItemCommand(int32_t seat, std::optional<std::string> itemId, int32_t targetSeat,
                   std::optional<CellKey> targetCell)
        : GameCommand(seat), ItemId(std::move(itemId)), TargetSeat(targetSeat), TargetCell(targetCell) {}
    [[nodiscard]] tarvik::CommandType Type() const override { return CommandType::UseItem; }
    [[nodiscard]] std::unique_ptr<GameCommand> Clone() const override {
        return std::make_unique<UseItemCommand>(*this);
    }

    std::optional<std::string> ItemId;
    /// -1 for none.
    int32_t TargetSeat = -1;
    std::optional<CellKey> TargetCell;
};

/// Gives credits to another seat.
class TransferCreditsCommand final : public GameCommand {
public:
    TransferCreditsCommand() = default;
    TransferCreditsCommand(int32_t seat, int32_t toSeat, int32_t amount)
        : GameCommand(seat), ToSeat(toSeat), Amount(amount) {}
    [[nodiscard]] tarvik::CommandType Type() const override { return CommandType::TransferCredits; }
    [[nodiscard]] std::unique_ptr<GameCommand> Clone() const override {
        return std::make_unique<TransferCreditsCommand>(*this);
    }

    /// -1 for none.
    int32_t ToSeat = -1;
    int32_t Amount = 0;
};

}  // namespace tarvik
