#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace tarvik {

class Font;

/// The interface font, which must draw both Hangul and Latin text: the font shipped with the game, with the usual
/// system Korean fonts behind it for glyphs it lacks; without it, a font made from whichever of those are installed.
/// One attempt per run. Main thread only.
namespace KoreanFont {

/// System Korean font families, in order of preference.
inline constexpr std::array<std::string_view, 18> Candidates{"Malgun Gothic",
                                                             "맑은 고딕",
                                                             "Apple SD Gothic Neo",
                                                             "AppleSDGothicNeo",
                                                             "AppleSDGothicNeo-Regular",
                                                             "AppleGothic",
                                                             "NanumGothic",
                                                             "Nanum Gothic",
                                                             "나눔고딕",
                                                             "Noto Sans CJK KR",
                                                             "Noto Sans KR",
                                                             "NotoSansCJK-Regular",
                                                             "NotoSansKR-Regular",
                                                             "Source Han Sans KR",
                                                             "Droid Sans Fallback",
                                                             "Arial Unicode MS",
                                                             "Gulim",
                                                             "Dotum"};

inline constexpr std::string_view ResourceName = "Fonts/TarvikKorean";

/// The font, or none when no font could be had; the same answer for the rest of the run.
[[nodiscard]] std::shared_ptr<Font> Get();
/// Where the font came from: "none", "Resources/Fonts/TarvikKorean", or "OS:" and the first installed candidate.
[[nodiscard]] const std::string& Source();
/// Appends the candidates the font's family list lacks, in order.
void AddFallbackNames(Font& font);

/// Forgets the attempt (tests).
void ResetForTests();

}  // namespace KoreanFont
}  // namespace tarvik
