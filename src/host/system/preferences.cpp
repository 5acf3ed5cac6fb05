/*
 * Stores typed settings in a map in memory, backed by one text file. Reads and changes load the
 * file on first need, and changes then mark the map dirty until a flush writes the whole map out.
 * Loading and flushing share one line format, so an edit to the writer needs the matching edit in
 * the parser. A file that fails to parse anywhere is renamed out of the way and none of its
 * entries are used.
 */
#include "host/system/preferences.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include "host/app/log.h"
#include "host/app/time.h"
#include "host/system/folders.h"

namespace tarvik::Preferences {
namespace {

// The first line must equal this text exactly, so changing it makes existing files count as
// damaged.
constexpr std::string_view Header = "tarvik-preferences 1";
constexpr const char* FileName = "preferences.txt";

using Value = std::variant<int, float, std::string>;

// Loaded means that reading was attempted, not that it succeeded. Dirty means that the map has
// changes not yet written. The transparent comparator lets a string_view be looked up without
// building a string.
struct PrefState {
    std::map<std::string, Value, std::less<>> Values;
    bool Loaded = false;
    bool Dirty = false;
    bool WarnedWrite = false;
};

PrefState& State() {
    static PrefState state;
    return state;
}

// Raw tabs and newlines separate fields and lines in the file, so none may remain in a key or
// text. A tab becomes a backslash and the letter t, and a backslash is doubled so that the way
// back is unambiguous.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reverses Escape. A backslash at the very end or before an unknown letter gives nothing, which
// makes the caller reject the line.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// The whole text must be used up: "80" gives 80, while "80x" and an empty text give nothing.
template <class T>
std::optional<T> Number(std::string_view text) {
    T value{};
    const char* last = text.data() + text.size();
    if constexpr (std::is_floating_point_v<T>) {
        // Not every standard library has from_chars for floating-point types. fast_float gives an infinity where
        // from_chars reports a number too large.
        auto [end, error] = fast_float::from_chars(text.data(), last, value);
        if (error != std::errc() || end != last || std::isinf(value)) {
            return std::nullopt;
        }
    } else {
        auto [end, error] = std::from_chars(text.data(), last, value);
        if (error != std::errc() || end != last) {
            return std::nullopt;
        }
    }
    return value;
}

// One line: a type letter, a space, the key, a tab, the value; keys and texts escaped.
bool ParseLine(std::string_view line, std::map<std::string, Value, std::less<>>& into) {
    // An escaped key holds no raw tab, so the first one ends the key. In "i volume", a tab and
    // "80", the tab is at index 8, the key is the 6 characters from index 2, and the rest is "80".
    // If a key occurs twice, the later line wins.
    std::size_t tab = line.find('\t');
    if (line.size() < 3 || line[1] != ' ' || tab == std::string_view::npos) {
        return false;
    }
    std::optional<std::string> key = Unescape(line.substr(2, tab - 2));
    std::string_view raw = line.substr(tab + 1);
    if (!key || key->empty()) {
        return false;
    }
    switch (line[0]) {
        case 'i':
            if (auto value = Number<int>(raw)) {
                into[*key] = *value;
                return true;
            }
            return false;
        case 'f':
            if (auto value = Number<float>(raw)) {
                into[*key] = *value;
                return true;
            }
            return false;
        case 's':
            if (auto value = Unescape(raw)) {
                into[*key] = std::move(*value);
                return true;
            }
            return false;
        default:
            return false;
    }
}

std::filesystem::path FilePath() {
    return Folders::Data() / FileName;
}

// Renaming keeps the damaged contents for inspection and frees the usual name, so the next flush
// does not overwrite them. The time in milliseconds keeps apart the names of files set aside at
// different moments.
void SetAside(const std::filesystem::path& path, std::string_view why) {
    std::filesystem::path aside = path;
    aside += fmt::format(".damaged-{}", Time::UtcMillis());
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error) {
        Log::Warning(
            fmt::format("the preferences file {} is damaged ({}) and could not be set aside: {}; "
                        "starting with default preferences",
                        path.string(), why, error.message()));
    } else {
        Log::Warning(fmt::format("the preferences file was damaged ({}); set aside as {}, starting with defaults", why,
                                 aside.string()));
        Folders::FileCommitted(aside);
    }
}

void Load() {
    PrefState& state = State();
    if (state.Loaded) {
        return;
    }
    // Set before reading, so that a missing or damaged file is tried once and not again on every
    // access. Reload clears it.
    state.Loaded = true;
    state.Values.clear();
    std::filesystem::path path = FilePath();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Warning("cannot read the preferences file " + path.string() + "; starting with defaults");
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string content = text.str();
    // Entries gather in a local map and move into the state only after the last line parsed, so an
    // error halfway leaves no partial settings.
    std::map<std::string, Value, std::less<>> values;
    std::string_view rest = content;
    std::size_t lineNumber = 0;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        // Flush ends every line with a newline, the last one included, so a remainder without one
        // means the file was cut short.
        if (end == std::string_view::npos) {
            SetAside(path, "it ends in the middle of a line");
            return;
        }
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        ++lineNumber;
        bool good = lineNumber == 1 ? line == Header : ParseLine(line, values);
        if (!good) {
            SetAside(path, fmt::format("line {} cannot be read", lineNumber));
            return;
        }
    }
    // Only a file of no bytes gets here with a count of 0. A file with just the header line is
    // valid and holds no settings.
    if (lineNumber == 0) {
        SetAside(path, "it is empty");
        return;
    }
    state.Values = std::move(values);
}

template <class T>
const T* Typed(std::string_view key) {
    Load();
    auto found = State().Values.find(key);
    // The result is null both for an absent key and for a value of another type, so asking for an
    // int where a float is stored gives the fallback. The pointer refers into the map, and the
    // getters copy from it at once.
    return found != State().Values.end() ? std::get_if<T>(&found->second) : nullptr;
}

void Set(std::string_view key, Value value) {
    // Loading must come first: a later load would clear the map and lose this value. It also
    // brings in the other entries, which the next flush writes back along with this one.
    Load();
    PrefState& state = State();
    auto found = state.Values.find(key);
    if (found != state.Values.end()) {
        // Assigning the variant replaces the type as well, so a key that held an int can become a
        // string.
        found->second = std::move(value);
    } else {
        state.Values.emplace(std::string(key), std::move(value));
    }
    state.Dirty = true;
}

}  // namespace

// True for a value of any type, so a typed getter may still return its fallback for this key.
bool Has(std::string_view key) {
    Load();
    return State().Values.contains(key);
}

int GetInt(std::string_view key, int fallback) {
    const int* value = Typed<int>(key);
    return value != nullptr ? *value : fallback;
}

float GetFloat(std::string_view key, float fallback) {
    const float* value = Typed<float>(key);
    return value != nullptr ? *value : fallback;
}

std::string GetString(std::string_view key, std::string_view fallback) {
    const std::string* value = Typed<std::string>(key);
    return value != nullptr ? *value : std::string(fallback);
}

void SetInt(std::string_view key, int value) {
    Set(key, value);
}
void SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void Delete(std::string_view key) {
    Load();
    auto found = State().Values.find(key);
    if (found != State().Values.end()) {
        State().Values.erase(found);
        State().Dirty = true;
    }
}

void DeleteAll() {
    // Without this, Loaded could still be false; Flush would then write nothing, and the next
    // access would read the old entries back.
    Load();
    State().Values.clear();
    State().Dirty = true;
}

// Builds the full text, writes it to a temporary file beside the real one, then renames it into
// place, so a failed write leaves the previous file intact.
bool Flush() {
    PrefState& state = State();
    if (!state.Loaded || !state.Dirty) {
        return true;
    }
    std::string text(Header);
    text += '\n';
    // The map is ordered by key, so equal settings give identical text whatever order they were
    // set in.
    for (const auto& [key, value] : state.Values) {
        if (const int* i = std::get_if<int>(&value)) {
            text += fmt::format("i {}\t{}\n", Escape(key), *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            text += fmt::format("f {}\t{}\n", Escape(key), *f);  // shortest text that reads back exactly
        } else {
            text += fmt::format("s {}\t{}\n", Escape(key), Escape(std::get<std::string>(value)));
        }
    }
    std::filesystem::path path = FilePath();
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::string failure;
    {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (file == nullptr) {
            failure = std::error_code(errno, std::generic_category()).message();
        } else {
            bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
            // Each call stands to the left of the &&, so it runs even after an earlier failure and
            // the file is closed in every case. The sync comes before the rename, so that the real
            // name is not given to data that may not have reached the disk.
            written = std::fflush(file) == 0 && written;
            written = ::fsync(::fileno(file)) == 0 && written;
            int saved = errno;
            written = std::fclose(file) == 0 && written;
            if (!written) {
                failure = std::error_code(saved != 0 ? saved : EIO, std::generic_category()).message();
            }
        }
    }
    std::error_code error;
    if (failure.empty()) {
        std::filesystem::rename(temporary, path, error);
        if (error) {
            failure = error.message();
        }
    }
    if (!failure.empty()) {
        std::filesystem::remove(temporary, error);
        // A folder that could not be made has been reported already; one line says it all.
        bool folderMissing = !std::filesystem::is_directory(path.parent_path(), error);
        if (!std::exchange(state.WarnedWrite, true) && !folderMissing) {
            Log::Warning("cannot save the preferences to " + path.string() + ": " + failure);
        }
        // Dirty stays true here, so the next Flush tries again.
        return false;
    }
    state.Dirty = false;
    Folders::FileCommitted(path);
    return true;
}

// Changes not yet flushed are dropped, and the write warning may appear again.
void Reload() {
    PrefState& state = State();
    state = PrefState();
}

}  // namespace tarvik::Preferences
