#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/kit/menu_nav.h"
#include "host/gui/rect.h"

namespace tarvik {

class BattleController;
struct WeaponDef;

/// The modal weapon chooser: one tab per tier, a two-column grid of the tier's weapons (slot number, icon, name, rain
/// tag, ammunition), a close button and the description of the weapon under the pointer or the keyboard focus. A
/// weapon the seat can fire is selected and closes the dialog; another shows the no-ammunition text. While open it
/// takes the frame's input and the HUD draws nothing after it.
class WeaponPicker {
public:
    static constexpr int Columns = 2;
    static constexpr float DescHeight = 92.0f;

    explicit WeaponPicker(BattleController& controller);

    bool Open = false;
    /// Opens on the current weapon's tier with the focus on its tile.
    void Show();
    void Hide() { Open = false; }

    /// The picker's keys while open (the HUD calls it only when the seat can act; it handles Cancel itself).
    void HandleKeys();
    void Draw();
    /// The dialog's box on a canvas of that size, in virtual units: panels drawn over the HUD keep clear of it.
    [[nodiscard]] static Rect Bounds(float screenW, float screenH);

    /// Wraps both ways; the focus goes to the first tile.
    void SetTier(int tier);
    [[nodiscard]] int Tier() const { return _tier; }
    /// Picks the weapon numbered `slot` (from 1) in the current tier, if any.
    void PickSlot(int slot);
    void Pick(const WeaponDef& w);
    /// The weapon's 0-based place in the current tier; 0 when it is not there.
    [[nodiscard]] int SlotOf(std::string_view weaponId) const;
    /// The weapon with the keyboard focus; none before the keyboard was used, on a tab or on the close button.
    [[nodiscard]] std::optional<std::string> FocusedId() const;
    [[nodiscard]] const MenuNav& Nav() const { return _nav; }

    /// Grid and description, in virtual units.
    void DrawGrid(float x, float y, float w, float h);
    void DrawDescription(float x, float y, float w);

private:
    /// What one tile shows, rebuilt with the tier, the language, the state and the aim.
    struct Tile {
        const WeaponDef* Weapon = nullptr;
        std::string Name;
        int Count = 0;
        std::string Ammo;
        std::string Rain;
        bool Usable = false;
    };

    [[nodiscard]] int TierCount() const;
    [[nodiscard]] std::string_view TierId() const;
    [[nodiscard]] const WeaponDef* WeaponInSlot(int slot) const;
    void RefreshTabs();
    void RefreshTiles();
    [[nodiscard]] const std::string& SlotText(int slot);

    BattleController& _c;
    MenuNav _nav;
    int _tier = 0;
    std::string _hoverId;

    std::vector<std::string> _tabLabels;
    std::vector<bool> _tabHas;
    int _tabLoc = -1;
    std::vector<Tile> _tiles;
    int _tilesTier = -1;
    int _tilesLoc = -1;
    int _tilesRevision = 0;
    int _tilesSeat = -1;
    std::string _tilesAim;
    std::vector<std::string> _slotTexts;
    std::string _descFor;
    int _descLoc = -1;
    std::string _descName;
    std::string _descText;
};

}  // namespace tarvik
