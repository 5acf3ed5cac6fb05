#pragma once

#include <string>
#include <string_view>

namespace tarvik {

/// One localised text kept until the language or the tables change, so that a label drawn every frame is looked up
/// and copied once. Main thread only.
class LocText {
public:
    explicit LocText(std::string_view key) : _key(key) {}

    [[nodiscard]] const std::string& Get();
    [[nodiscard]] std::string_view Key() const { return _key; }

    /// The text of a key from a process-wide cache that keeps one entry a key; the reference stays valid.
    [[nodiscard]] static const std::string& Of(std::string_view key);

private:
    std::string _key;
    std::string _text;
    int _version = -1;
};

}  // namespace tarvik
