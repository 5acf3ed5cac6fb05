/*
 * Chooses between the two forms of a Korean particle by the last sound of a word. The public
 * particle functions differ only in the pair they hand to With, which asks Korean whether to add
 * anything and HasFinal which form fits. HasFinal decodes the word, steps back over trailing
 * punctuation and sorts the character it finds into Hangul, digit or letter.
 */
#include "client/services/archive/josa.h"

#include <vector>

#include "client/ui/loc/loc.h"
#include "core/text/text_case.h"
#include "core/text/utf16.h"

namespace tarvik {

namespace {

constexpr char32_t HangulFirst = 0xAC00;
constexpr char32_t HangulLast = 0xD7A3;
// Syllables per initial-and-vowel block: the first of each has no final consonant.
constexpr char32_t FinalsPerBlock = 28;

bool Skipped(char32_t c) {
    return c == U')' || c == U' ' || c == U'!' || c == U'.';
}

bool DigitHasFinal(char32_t c) {
    // The Korean readings: 영 일 이 삼 사 오 육 칠 팔 구.
    switch (c) {
        case U'0':
        case U'1':
        case U'3':
        case U'6':
        case U'7':
        case U'8':
            return true;
        default:
            return false;
    }
}

bool LetterHasFinal(char32_t c) {
    std::string one;
    Utf16::AppendCodePoint(one, c);
    std::string lower = TextCase::LowerInvariant(one);
    // A character whose lower case takes more than one byte, such as an accented letter, counts as
    // having no final consonant.
    if (lower.size() != 1) {
        return false;
    }
    switch (lower[0]) {
        case 'b':
        case 'k':
        case 'l':
        case 'm':
        case 'n':
        case 'p':
        case 'r':
        case 't':
            return true;
        default:
            return false;
    }
}

std::string With(std::string_view word, std::string_view withFinal, std::string_view without) {
    std::string out(word);
    if (Josa::Korean()) {
        out += Josa::HasFinal(word) ? withFinal : without;
    }
    return out;
}

}  // namespace

namespace Josa {

bool Korean() {
    return Loc::Current() == GameLanguage::Ko;
}

bool HasFinal(std::string_view word) {
    if (word.empty()) {
        return false;
    }
    std::vector<char32_t> chars;
    for (size_t pos = 0; pos < word.size();) {
        Utf16::Decoded d = Utf16::DecodeAt(word, pos);
        chars.push_back(d.CodePoint);
        pos += d.Bytes;
    }
    size_t i = chars.size() - 1;
    // Stopping at 0 also keeps the unsigned index from wrapping.
    while (i > 0 && Skipped(chars[i])) {
        --i;
    }
    const char32_t c = chars[i];
    if (c >= HangulFirst && c <= HangulLast) {
        // For example 한 (U+D55C) lies 10588 past the first syllable, remainder 4, so it has a
        // final consonant; 하 (U+D558) lies 10584 past it, remainder 0, and has none.
        return (c - HangulFirst) % FinalsPerBlock != 0;
    }
    if (c >= U'0' && c <= U'9') {
        return DigitHasFinal(c);
    }
    return LetterHasFinal(c);
}

std::string IGa(std::string_view word) {
    return With(word, "이", "가");
}

std::string EulReul(std::string_view word) {
    return With(word, "을", "를");
}

std::string EunNeun(std::string_view word) {
    return With(word, "은", "는");
}

std::string GwaWa(std::string_view word) {
    return With(word, "과", "와");
}

}  // namespace Josa
}  // namespace tarvik
