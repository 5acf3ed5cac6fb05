#pragma once

#include <string>
#include <string_view>

namespace tarvik {

/// Korean particles after a name, so that one localised template reads right after any seat name: each function
/// returns the word unchanged unless the interface is in Korean, and then appends the particle that fits the
/// word's last sound.
namespace Josa {

/// The interface language is Korean.
[[nodiscard]] bool Korean();
/// The word ends in a final consonant, as read aloud: trailing ")", " ", "!" and "." are skipped (never the first
/// character); Hangul by its syllable, digits by their Korean reading, Latin letters by b, k, l, m, n, p, r, t.
[[nodiscard]] bool HasFinal(std::string_view word);
/// Subject: "이" or "가".
[[nodiscard]] std::string IGa(std::string_view word);
/// Object: "을" or "를".
[[nodiscard]] std::string EulReul(std::string_view word);
/// Topic: "은" or "는".
[[nodiscard]] std::string EunNeun(std::string_view word);
/// With: "과" or "와".
[[nodiscard]] std::string GwaWa(std::string_view word);

}  // namespace Josa
}  // namespace tarvik
