/*
 * Turns the text of a shader file into a ShaderDescription in one pass over its lines.
 * Parser::Run() splits the text and hands header lines to Setting(), which fills the description,
 * while lines of the two GLSL sections are copied through unread. Words become GL constants
 * through the name tables, and a word missing from its table ends the parse through Fail(), which
 * reports the line being read. DeclaredShaderName() uses the same splitting helpers without a full
 * parse, and BlendFactorFromNumber() reads the blend table by position instead of by name.
 */
#include "host/render/shading/shader_description.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace tarvik {

namespace {

// One row of a name table. Value is unsigned, so the braced rows compile only for constants that
// are not negative, the int render queues included.
struct Named {
    std::string_view Name;
    std::uint32_t Value;
};

// The order matters: BlendFactorFromNumber() indexes this table, so row 5 must stay src-alpha and
// row 10 one-minus-src-alpha. Pick() searches by name and does not depend on it.
constexpr std::array BlendFactors{
    Named{"zero", GL_ZERO},
    Named{"one", GL_ONE},
    Named{"dst-color", GL_DST_COLOR},
    Named{"src-color", GL_SRC_COLOR},
    Named{"one-minus-dst-color", GL_ONE_MINUS_DST_COLOR},
    Named{"src-alpha", GL_SRC_ALPHA},
    Named{"one-minus-src-color", GL_ONE_MINUS_SRC_COLOR},
    Named{"dst-alpha", GL_DST_ALPHA},
    Named{"one-minus-dst-alpha", GL_ONE_MINUS_DST_ALPHA},
    Named{"src-alpha-saturate", GL_SRC_ALPHA_SATURATE},
    Named{"one-minus-src-alpha", GL_ONE_MINUS_SRC_ALPHA},
};

constexpr std::array Compares{
    Named{"never", GL_NEVER},          Named{"less", GL_LESS},       Named{"equal", GL_EQUAL},
    Named{"less-equal", GL_LEQUAL},    Named{"greater", GL_GREATER}, Named{"not-equal", GL_NOTEQUAL},
    Named{"greater-equal", GL_GEQUAL}, Named{"always", GL_ALWAYS},
};

constexpr std::array StencilOps{
    Named{"keep", GL_KEEP},
    Named{"zero", GL_ZERO},
    Named{"replace", GL_REPLACE},
    Named{"increment", GL_INCR},
    Named{"decrement", GL_DECR},
    Named{"invert", GL_INVERT},
    Named{"increment-wrap", GL_INCR_WRAP},
    Named{"decrement-wrap", GL_DECR_WRAP},
};

// RenderQueue::Opaque has no word here; a file can still ask for it as the number 2500.
constexpr std::array Queues{
    Named{"background", RenderQueue::Background}, Named{"geometry", RenderQueue::Geometry},
    Named{"alpha-test", RenderQueue::AlphaTest},  Named{"transparent", RenderQueue::Transparent},
    Named{"overlay", RenderQueue::Overlay},
};

class Parser {
public:
    Parser(std::string_view text) : _text(text) {}

    // Strips carriage returns too, so a file with CRLF line ends still matches "@vertex" and
    // leaves no '\r' on a line's last word.
    static std::string_view Trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
            s.remove_prefix(1);
        }
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
            s.remove_suffix(1);
        }
        return s;
    }

    // A run of blanks counts as one separator, so no word is ever empty; Setting() relies on that
    // when it reads w[1][0]. The words are views into s.
    static std::vector<std::string_view> Words(std::string_view s) {
        std::vector<std::string_view> words;
        std::size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
                ++i;
            }
            std::size_t begin = i;
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
                ++i;
            }
            if (i > begin) {
                words.push_back(s.substr(begin, i - begin));
            }
        }
        return words;
    }

    ShaderDescription Run() {
        ShaderDescription d;
        enum class Section { Header, Vertex, Fragment } section = Section::Header;
        std::size_t start = 0;
        // With <=, text that ends in a newline yields one last empty line. Once no newline is
        // found, end is the text size and start becomes size + 1, which ends the loop.
        while (start <= _text.size()) {
            std::size_t end = _text.find('\n', start);
            if (end == std::string_view::npos) {
                end = _text.size();
            }
            ++_line;
            std::string_view line = _text.substr(start, end - start);
            start = end + 1;
            std::string_view trimmed = Trim(line);
            if (trimmed == "@vertex") {
                section = Section::Vertex;
                d.VertexLine = _line + 1;
                continue;
            }
            if (trimmed == "@fragment") {
                section = Section::Fragment;
                d.FragmentLine = _line + 1;
                continue;
            }
            if (section == Section::Vertex) {
                // The untrimmed line is kept, blank lines and '#' lines too: GLSL directives start
                // with '#', and dropping a line would shift the line numbers in compile errors.
                d.Vertex.append(line).push_back('\n');
            } else if (section == Section::Fragment) {
                d.Fragment.append(line).push_back('\n');
            } else if (!trimmed.empty() && trimmed[0] != '#') {
                Setting(d, trimmed);
            }
        }
        if (Trim(d.Vertex).empty() || Trim(d.Fragment).empty()) {
            throw std::invalid_argument("a shader needs a @vertex and a @fragment section");
        }
        return d;
    }

private:
    // _line is the line Run() is on, so this is meant for use during its loop. Being noreturn, it
    // lets the callers end without a return value.
    [[noreturn]] void Fail(std::string_view why) const {
        throw std::invalid_argument(fmt::format("line {}: {}", _line, why));
    }

    template <std::size_t N>
    std::uint32_t Pick(const std::array<Named, N>& table, std::string_view word, std::string_view what) const {
        for (const Named& entry : table) {
            if (entry.Name == word) {
                return entry.Value;
            }
        }
        Fail(fmt::format("unknown {} \"{}\"", what, word));
    }

    // The whole word must be used up: "1.5px" stops at "p" and is refused.
    float Number(std::string_view word) const {
        // Parsed by fast_float: not every standard library has from_chars for floating-point types. It gives an
        // infinity where from_chars reports a number too large.
        float value = 0.0f;
        auto [end, error] = fast_float::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc() || end != word.data() + word.size() || std::isinf(value)) {
            Fail(fmt::format("\"{}\" is not a number", word));
        }
        return value;
    }

    // Decimal or hexadecimal. std::from_chars accepts no "0x" prefix, so it is cut off first:
    // "0xff" is parsed as "ff" in base 16 and gives 255. A value beyond int, such as 0xffffffff,
    // is reported as an error and fails.
    int Integer(std::string_view word) const {
        int value = 0;
        int base = 10;
        if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
            word.remove_prefix(2);
            base = 16;
        }
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
        if (error != std::errc() || end != word.data() + word.size()) {
            Fail(fmt::format("\"{}\" is not an integer", word));
        }
        return value;
    }

    bool OnOff(std::string_view word) const {
        if (word == "on") {
            return true;
        }
        if (word == "off") {
            return false;
        }
        Fail(fmt::format("expected on or off, not \"{}\"", word));
    }

    // A leading '_' is tested first, so a property name never reaches the table or the integer
    // parser. Otherwise the word is looked up in the table, or read as an integer when the table
    // is null.
    template <std::size_t N>
    StateValue Value(const std::array<Named, N>* table, std::string_view word) const {
        if (!word.empty() && word[0] == '_') {
            return {0, PropertyId(word)};
        }
        if (table != nullptr) {
            return {Pick(*table, word, "blend factor"), {}};
        }
        return {static_cast<std::uint32_t>(Integer(word)), {}};
    }

    // min and max count the keyword itself, which the message takes off again: Need(w, 4, 6) for
    // "stencil" reports 3 to 5 values.
    void Need(const std::vector<std::string_view>& words, std::size_t min, std::size_t max) const {
        if (words.size() < min || words.size() > max) {
            Fail(fmt::format("\"{}\" takes {} to {} values", words[0], min - 1, max - 1));
        }
    }

    // The line must hold at least one word, which Run() ensures by skipping blank lines. Apart
    // from name and keyword, which may appear once, a repeated state setting overwrites the
    // earlier one.
    void Setting(ShaderDescription& d, std::string_view line) {
        std::vector<std::string_view> w = Words(line);
        std::string_view key = w[0];
        if (key == "name") {
            Need(w, 2, 2);
            if (!d.Name.empty()) {
                Fail("a shader has one name");
            }
            d.Name = std::string(w[1]);
        } else if (key == "queue") {
            Need(w, 2, 2);
            // The first character decides: "queue 2450" and "queue alpha-test" give the same
            // queue, while a negative number is looked up as a name and fails.
            bool digits = w[1][0] >= '0' && w[1][0] <= '9';
            d.Queue = digits ? Integer(w[1]) : static_cast<int>(Pick(Queues, w[1], "queue"));
        } else if (key == "cull") {
            Need(w, 2, 2);
            // 1u marks an unknown word; it can stand for that because it is neither 0 (off) nor
            // one of the two GL faces.
            d.Cull.Face = w[1] == "off" ? 0u : w[1] == "back" ? GL_BACK : w[1] == "front" ? GL_FRONT : 1u;
            if (d.Cull.Face == 1u) {
                Fail(fmt::format("unknown cull \"{}\"", w[1]));
            }
        } else if (key == "depth-test") {
            Need(w, 2, 2);
            // "off" is no comparison, so it is handled before the table; the comparison function
            // then keeps its previous value.
            d.Depth.Test = w[1] != "off";
            if (d.Depth.Test) {
                d.Depth.Function = Pick(Compares, w[1], "comparison");
            }
        } else if (key == "depth-write") {
            Need(w, 2, 2);
            d.Depth.Write = OnOff(w[1]);
        } else if (key == "color-write") {
            Need(w, 2, 2);
            d.ColorWrite = OnOff(w[1]);
        } else if (key == "blend") {
            Need(w, 2, 3);
            // A single word can only be "off"; "blend on" is refused because it names no factors.
            if (w.size() == 2) {
                if (OnOff(w[1])) {
                    Fail("blend needs two factors");
                }
                d.Blend = false;
            } else {
                d.Blend = true;
                d.BlendSource = Value(&BlendFactors, w[1]);
                d.BlendDestination = Value(&BlendFactors, w[2]);
            }
        } else if (key == "stencil") {
            Need(w, 4, 6);
            d.Stencil = true;
            // The template argument is written out because N cannot be deduced from nullptr. The
            // null table makes Value() read an integer or a property name.
            d.StencilReference = Value<1>(nullptr, w[1]);
            d.StencilCompare = Pick(Compares, w[2], "comparison");
            d.StencilPass = Pick(StencilOps, w[3], "stencil operation");
            // Masks left out keep what they had, 0xff unless an earlier stencil line set them.
            if (w.size() > 4) {
                d.StencilReadMask = Value<1>(nullptr, w[4]);
            }
            if (w.size() > 5) {
                d.StencilWriteMask = static_cast<std::uint32_t>(Integer(w[5]));
            }
        } else if (key == "property") {
            Property(d, w);
        } else if (key == "keyword") {
            Keyword(d, w);
        } else {
            Fail(fmt::format("unknown setting \"{}\"", key));
        }
    }

    // Word 1 is the name and each word from 2 on becomes one KeywordCondition, in file order.
    void Keyword(ShaderDescription& d, const std::vector<std::string_view>& w) {
        if (w.size() < 3) {
            Fail("keyword needs a name and at least one condition");
        }
        if (!d.Keyword.empty()) {
            Fail("a shader has at most one keyword");
        }
        // The name is pasted into a "#define NAME 1" line by ShaderProgram, so other characters
        // must not get through.
        for (char c : w[1]) {
            if (!(c == '_' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
                Fail(fmt::format("keyword \"{}\" is not an upper-case name", w[1]));
            }
        }
        d.Keyword = std::string(w[1]);
        for (std::size_t i = 2; i < w.size(); ++i) {
            std::string_view name = w[i];
            KeywordCondition condition;
            // Splits at the first dot: "_Params.w" gives the property "_Params" and component 3,
            // the place of 'w' in "xyzw". A second dot makes the component too long and fails.
            // Without a dot the component stays 0.
            if (std::size_t dot = name.find('.'); dot != std::string_view::npos) {
                std::string_view component = name.substr(dot + 1);
                constexpr std::string_view Components = "xyzw";
                if (component.size() != 1 || Components.find(component[0]) == std::string_view::npos) {
                    Fail(fmt::format("\"{}\" is not a component x, y, z or w", name));
                }
                condition.Component = static_cast<int>(Components.find(component[0]));
                name = name.substr(0, dot);
            }
            if (name.empty() || name[0] != '_') {
                Fail(fmt::format("keyword condition \"{}\" is not a property", w[i]));
            }
            condition.Property = PropertyId(name);
            d.KeywordConditions.push_back(condition);
        }
    }

    // The length check comes before w[1] and w[2] are read; each type then checks its exact count.
    void Property(ShaderDescription& d, const std::vector<std::string_view>& w) {
        if (w.size() < 4) {
            Fail("property needs a name, a type and a value");
        }
        PropertyId id(w[1]);
        std::string_view type = w[2];
        if (type == "float") {
            Need(w, 4, 4);
            d.Defaults.SetFloat(id, Number(w[3]));
        } else if (type == "vector" || type == "color") {
            // Seven words are the key, the name, the type and four numbers. A color is stored as a
            // plain vector, with no conversion.
            Need(w, 7, 7);
            d.Defaults.SetVector(id, {Number(w[3]), Number(w[4]), Number(w[5]), Number(w[6])});
        } else if (type == "texture") {
            Need(w, 4, 4);
            if (w[3] != "white" && w[3] != "black" && w[3] != "grey") {
                Fail(fmt::format("texture default \"{}\" is not white, black or grey", w[3]));
            }
            // Entries are appended, not replaced. If a file declares a texture twice,
            // ShaderProgram's scan over this list ends with the later one.
            d.TextureDefaults.emplace_back(id, std::string(w[3]));
        } else {
            Fail(fmt::format("unknown property type \"{}\"", type));
        }
    }

    // Only a view: the text must outlive the parser.
    std::string_view _text;
    // Counts from 1 for the first line, since Run() raises it before looking at the line.
    int _line = 0;
};

}  // namespace

// Runs the complete parse and drops the result. Only std::invalid_argument becomes a reason; other
// exceptions, such as a failed allocation, pass through.
std::optional<std::string> ShaderFileDamage(std::string_view text) {
    try {
        static_cast<void>(ParseShader(text));
    } catch (const std::invalid_argument& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

ShaderDescription ParseShader(std::string_view text) {
    return Parser(text).Run();
}

// Reports no errors: a "name" line without exactly one value is skipped, and the first that fits
// wins. It stops at the first section marker so that GLSL is never taken for a setting.
std::string DeclaredShaderName(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        // npos is the largest size, so the minimum is the text's end when no newline is left.
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = Parser::Trim(text.substr(start, end - start));
        start = end + 1;
        if (line == "@vertex" || line == "@fragment") {
            break;
        }
        std::vector<std::string_view> words = Parser::Words(line);
        if (words.size() == 2 && words[0] == "name") {
            return std::string(words[1]);
        }
    }
    return {};
}

// The number is the row in BlendFactors: 5 gives GL_SRC_ALPHA. The range in the message is written
// by hand and must follow the table's size.
std::uint32_t BlendFactorFromNumber(int number) {
    if (number < 0 || number >= static_cast<int>(BlendFactors.size())) {
        throw std::out_of_range(fmt::format("blend factor {} is outside 0..10", number));
    }
    return BlendFactors[static_cast<std::size_t>(number)].Value;
}

}  // namespace tarvik
