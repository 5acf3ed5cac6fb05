#pragma once

#include <string_view>

namespace tarvik {

/// Moves the page that hosts the web build: to another path on its own origin, or a reload. Off the web there is
/// none; on the web it is the hosting page from start-up; tests set a fake (`SetCurrent`).
class PageNavigator {
public:
    virtual ~PageNavigator() = default;
    /// A path on the page's own origin, beginning with "/".
    virtual void Navigate(std::string_view path) = 0;
    virtual void Reload() = 0;

    /// None off the web.
    [[nodiscard]] static PageNavigator* Current();
    /// Not owned; none removes it.
    static void SetCurrent(PageNavigator* navigator);
};

}  // namespace tarvik
