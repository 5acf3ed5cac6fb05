#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/env/state/sky.h"

namespace tarvik {

class Texture;
struct CompiledMap;
struct MatchConfig;

/// The daily challenge's picture of the day: the island's painting, and the sky and wind the day's battle opens
/// with, taken from a throw-away battle of that day. Built once a day; the labels follow the language.
class DailyPreview {
public:
    static constexpr int TexWidth = 336;
    static constexpr int TexHeight = 208;
    using ConfigFactory = std::function<MatchConfig(int day, std::shared_ptr<const CompiledMap> map)>;

    /// Builds the day's preview when the day changed, else refreshes the labels for a new language.
    void Ensure(int day, const ConfigFactory& factory);

    [[nodiscard]] const std::shared_ptr<Texture>& Thumbnail() const { return _thumbnail; }
    [[nodiscard]] const std::optional<std::string>& SkyLabel() const { return _skyLabel; }
    [[nodiscard]] const std::optional<std::string>& WindLabel() const { return _windLabel; }
    [[nodiscard]] int Day() const { return _day; }

private:
    void Labels();

    int _day = 0;
    int _version = -1;
    tarvik::Sky _sky{};
    int _wind = -1;
    std::shared_ptr<Texture> _thumbnail;
    std::optional<std::string> _skyLabel;
    std::optional<std::string> _windLabel;
};

}  // namespace tarvik
