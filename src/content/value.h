#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/game_mode.h"
#include "common/pair.h"

struct Category;

// A dynamically typed value of a properties map: none, text, 32-bit integer, boolean, list of texts, a
// reference to a category, a round mode, or a list of text pairs. Readers ask for the kind they expect;
// asking for another kind yields that kind's empty value rather than failing, so a wrong record shows as
// blank instead of crashing the screen.
class Value {
public:
    using TextList = std::vector<std::string>;
    using PairList = std::vector<Pair<std::string, std::string>>;
    using Storage = std::variant<std::monostate, std::string, int32_t, bool, TextList, const Category*,
                                 GameMode, PairList>;

    Value() = default;
    Value(std::nullopt_t) {}                                 // NOLINT
    Value(std::nullptr_t) {}                                 // NOLINT
    Value(std::string text) : v_(std::move(text)) {}         // NOLINT
    Value(std::string_view text) : v_(std::string(text)) {}  // NOLINT
    Value(const char* text) : v_(std::string(text)) {}       // NOLINT
    Value(int32_t n) : v_(n) {}                              // NOLINT
    Value(bool b) : v_(b) {}                                 // NOLINT
    Value(TextList list) : v_(std::move(list)) {}            // NOLINT
    Value(const Category* category) {                        // NOLINT
        if (category) v_ = category;
    }
    Value(GameMode mode) : v_(mode) {}               // NOLINT
    Value(PairList pairs) : v_(std::move(pairs)) {}  // NOLINT

    bool IsNone() const { return v_.index() == 0; }
    bool IsText() const { return std::holds_alternative<std::string>(v_); }
    bool IsInt() const { return std::holds_alternative<int32_t>(v_); }
    bool IsBool() const { return std::holds_alternative<bool>(v_); }
    bool IsTextList() const { return std::holds_alternative<TextList>(v_); }
    bool IsCategory() const { return std::holds_alternative<const Category*>(v_); }
    bool IsMode() const { return std::holds_alternative<GameMode>(v_); }
    bool IsPairList() const { return std::holds_alternative<PairList>(v_); }

    // Typed reads; a value of another kind reads as "", 0, false, an empty list or none.
    const std::string& Text() const;
    int32_t Int() const;
    bool Bool() const;
    const TextList& Texts() const;
    const Category* CategoryRef() const;
    std::optional<GameMode> Mode() const;
    const PairList& Pairs() const;

    // The value as shown to the player: text unchanged, booleans "True"/"False", integers in decimal,
    // lists joined with ", ", a category by its name, none as "".
    std::string ToDisplayText() const;

    const Storage& storage() const { return v_; }
    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

private:
    Storage v_;
};

// A small map from text key to Value that keeps insertion order. Content maps hold at most four keys,
// so a flat vector beats any node-based map both in building and in lookup.
class PropertyMap {
public:
    using Entry = std::pair<std::string, Value>;

    // The stored value, or a none value when the key is absent.
    const Value& Get(std::string_view key) const;
    // The stored value, or nullptr when the key is absent (to tell an absent key from a stored none).
    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // Replaces the value of an existing key (keeping its place) or appends the key.
    void Set(std::string_view key, Value value);
    bool Remove(std::string_view key);

    const Value& operator[](std::string_view key) const { return Get(key); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void reserve(std::size_t n) { entries_.reserve(n); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const PropertyMap&, const PropertyMap&) = default;

private:
    std::vector<Entry> entries_;
};
