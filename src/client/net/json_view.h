#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"

namespace tarvik {

/// A read-only view of one node of parsed JSON that answers typed questions with a fallback instead of failing:
/// a missing member, a member of the wrong kind and an unparsable document all read as absent. Every server
/// record reader goes through it. One shared pointer wide; the parsed graph lives while any view of it does.
class JsonView {
public:
    /// The empty view: no node.
    JsonView() = default;
    /// A view of a graph of its own.
    explicit JsonView(JsonValue value);
    /// A view of the whole graph.
    explicit JsonView(std::shared_ptr<const JsonValue> root) : _node(std::move(root)) {}
    /// A view of one node inside a graph that `owner` keeps alive.
    JsonView(const std::shared_ptr<const JsonValue>& owner, const JsonValue* node) : _node(owner, node) {}

    /// The view with no node; every failed lookup yields it.
    static const JsonView Empty;

    /// The view of the parsed text; the empty view for blank text and for text the reader refuses.
    [[nodiscard]] static JsonView Parse(std::optional<std::string_view> text);
    [[nodiscard]] static JsonView Parse(const char* text) {
        return text != nullptr ? Parse(std::optional<std::string_view>(text)) : Empty;
    }
    [[nodiscard]] static JsonView Parse(const std::string& text) {
        return Parse(std::optional<std::string_view>(text));
    }
    /// As Parse, for a text whose size is a peer's to choose: one past the reader's count of values throws its
    /// DocumentTooLargeError, so that the caller refuses it as too large instead of reading it as absent.
    [[nodiscard]] static JsonView ParseAnswer(std::string_view text);

    /// The wrapped node; null for the empty view.
    [[nodiscard]] const JsonValue* Raw() const { return _node.get(); }
    /// No node, or a JSON null.
    [[nodiscard]] bool IsNull() const { return _node == nullptr || _node->IsNull(); }
    [[nodiscard]] bool IsObject() const { return _node != nullptr && _node->IsObject(); }
    [[nodiscard]] bool IsArray() const { return _node != nullptr && _node->IsArray(); }

    /// The member of an object (possibly a JSON null); the empty view otherwise.
    [[nodiscard]] JsonView operator[](std::string_view key) const;
    [[nodiscard]] JsonView operator[](const char* key) const {
        return key != nullptr ? (*this)[std::string_view(key)] : Empty;
    }
    [[nodiscard]] JsonView operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
    /// The element of an array for 0 <= index < length; the empty view otherwise.
    [[nodiscard]] JsonView operator[](int index) const;

    /// An object that has the key; a member holding null counts.
    [[nodiscard]] bool Has(std::string_view key) const;
    /// Elements of an array, members of an object, else 0.
    [[nodiscard]] int Count() const;

    /// The elements of an array as views, produced as they are walked; nothing for any other node.
    class ItemRange {
    public:
        class Iterator {
        public:
            using value_type = JsonView;
            using difference_type = std::ptrdiff_t;
            Iterator() = default;
            Iterator(const std::shared_ptr<const JsonValue>* owner, const JsonValue* at) : _owner(owner), _at(at) {}
            JsonView operator*() const { return JsonView(*_owner, _at); }
            Iterator& operator++() {
                ++_at;
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++_at;
                return before;
            }
            friend bool operator==(const Iterator& a, const Iterator& b) { return a._at == b._at; }

        private:
            const std::shared_ptr<const JsonValue>* _owner = nullptr;
            const JsonValue* _at = nullptr;
        };

        explicit ItemRange(const JsonView& view);
        [[nodiscard]] Iterator begin() const { return {&_owner, _begin}; }
        [[nodiscard]] Iterator end() const { return {&_owner, _end}; }

    private:
        std::shared_ptr<const JsonValue> _owner;
        const JsonValue* _begin = nullptr;
        const JsonValue* _end = nullptr;
    };
    [[nodiscard]] ItemRange Items() const { return ItemRange(*this); }

    /// A string's text; a 64-bit integer's decimal digits; anything else gives the fallback.
    [[nodiscard]] std::string Str(std::string_view fallback) const;
    /// As Str, with no text as the fallback.
    [[nodiscard]] std::optional<std::string> Str(std::nullopt_t) const;
    /// A 64-bit integer; a whole double within the 64-bit range; a string holding a whole decimal number
    /// (a sign, and white space around it, allowed); anything else gives the fallback.
    [[nodiscard]] int64_t Long(int64_t fallback) const;
    /// As Long; none for no node, for anything Long refuses, and for the lowest 64-bit value itself.
    [[nodiscard]] std::optional<int64_t> LongOrNull() const;
    /// A JSON true or false; anything else (also the strings "true" and "false") gives the fallback.
    [[nodiscard]] bool Bool(bool fallback) const;

    /// The first member among the keys, in order, whose Str is neither absent nor empty.
    [[nodiscard]] std::optional<std::string> FirstStr(std::initializer_list<std::string_view> keys) const;
    /// The view itself when it is an array, else the first member among the keys that is one, else the empty view.
    [[nodiscard]] JsonView FirstArray(std::initializer_list<std::string_view> keys) const;
    /// Str of each element, leaving out the absent ones (integers as digits, empty strings kept).
    [[nodiscard]] std::vector<std::string> StrList() const;

    /// For logs: "null" for the empty view, else the node's text.
    [[nodiscard]] std::string ToString() const;

private:
    std::shared_ptr<const JsonValue> _node;
};

}  // namespace tarvik
