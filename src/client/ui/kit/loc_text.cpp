#include "client/ui/kit/loc_text.h"

#include <deque>

#include "client/ui/loc/loc.h"

namespace tarvik {

const std::string& LocText::Get() {
    if (_version != Loc::Version()) {
        _text = Loc::T(_key);
        _version = Loc::Version();
    }
    return _text;
}

const std::string& LocText::Of(std::string_view key) {
    // A deque keeps its elements in place as it grows; the HUD uses a few dozen keys, so a walk is cheap.
    static std::deque<LocText> cache;
    for (LocText& text : cache) {
        if (text.Key() == key) {
            return text.Get();
        }
    }
    return cache.emplace_back(key).Get();
}

}  // namespace tarvik
