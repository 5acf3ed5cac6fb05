#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/gui/rect.h"

namespace tarvik {

struct GuiStyle;
struct TitleLayout;

/// The title's card for a data folder that cannot be written: settings and the archive will not be saved, and the
/// folder named. Shown once: on the title, from the first time the menu shows until the player leaves the title.
class SaveWarning {
public:
    /// Draws the card beside the menu when it is due (the folder is tried once, on the first call); w and h are the
    /// virtual screen size.
    void Draw(const TitleLayout& layout, float w, float h);
    /// Where the card was last drawn, in virtual units; none when it is not showing (tests).
    [[nodiscard]] std::optional<Rect> Shown() const { return _shown; }
    /// The card's two lines as last drawn (tests).
    [[nodiscard]] std::string Text() const { return _title + "\n" + _where; }

private:
    void Check();

    bool _checked = false;
    bool _blocked = false;
    bool _done = false;
    /// The frame in which the card was last drawn; -1 before the first.
    std::int64_t _seenFrame = -1;
    std::filesystem::path _folder;
    std::string _title;
    /// The localisation version that the texts were made for; -1 before the first.
    int _textVersion = -1;
    /// The line naming the folder, fitted to the width and style it was made for.
    std::string _where;
    float _whereWidth = -1;
    std::shared_ptr<const GuiStyle> _whereStyle;
    std::optional<Rect> _shown;
};

}  // namespace tarvik
