#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/value.h"

// A text of loaded content: a view into its TextStore that reads like a std::string where one is asked
// for (the conversion copies it).
class ContentText : public std::string_view {
public:
    constexpr ContentText() = default;
    constexpr explicit ContentText(std::string_view text) : std::string_view(text) {}
    operator std::string() const { return std::string(data(), size()); }  // NOLINT
};

inline std::string operator+(const std::string& a, ContentText b) { return std::string(a).append(b); }
inline std::string operator+(ContentText a, const std::string& b) { return std::string(a).append(b); }
inline std::string operator+(const char* a, ContentText b) { return std::string(a).append(b); }
inline std::string operator+(ContentText a, const char* b) { return std::string(a).append(b); }
inline std::string operator+(ContentText a, ContentText b) { return std::string(a).append(b); }

// A text of a question record: a view into its TextStore when loaded, else (set by code, or copied) its
// own bytes. A copy always owns its bytes, so no copy can outlive what it reads; the record's fields and
// texts are read through views only while the record holds its store. Loaded records are many and copies
// few, so it is kept small (no room for short texts in place).
class ContentString : public ContentText {
public:
    ContentString() = default;
    ContentString(std::string_view text) { Own(text); }                                // NOLINT
    ContentString(const std::string& text) : ContentString(std::string_view(text)) {}  // NOLINT
    ContentString(const char* text) : ContentString(std::string_view(text)) {}         // NOLINT
    ContentString(const ContentString& other) : ContentText() { Own(other); }
    ContentString(ContentString&& other) noexcept { Take(std::move(other)); }
    ContentString& operator=(const ContentString& other) {
        if (this != &other) Own(other);
        return *this;
    }
    ContentString& operator=(ContentString&& other) noexcept {
        if (this != &other) Take(std::move(other));
        return *this;
    }

    // Loader use: this string becomes a view of bytes in the store the record holds.
    void SetView(std::string_view stored) {
        own_.reset();
        View(stored);
    }

private:
    void View(std::string_view text) { static_cast<std::string_view&>(*this) = text; }
    void Own(std::string_view text);
    void Take(ContentString&& other);

    std::unique_ptr<char[]> own_;  // the bytes when this string owns them, else none
};

// Texts of loaded content, never moved, so views into it stay valid while any owner lives. The loader
// makes one per file and copies the file's texts into it in one block (into the file's own bytes when it
// was given them). Every question of that file holds the store, and so does every copy of those questions.
// A store that another owner shares is never written again: Writable gives a new one that keeps the old one
// alive.
class TextStore {
public:
    explicit TextStore(std::size_t firstChunk = 0, std::shared_ptr<const TextStore> parent = nullptr);
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    // Keeps `bytes` (a buffer already in memory, which nothing else needs any more) and gives its first
    // `n` bytes as room, or gives none and keeps nothing when the buffer is shorter.
    char* AdoptRoom(std::string&& bytes, std::size_t n);

    std::string_view Add(std::string_view text);
    // Room for `n` texts, filled by the caller.
    ContentText* AddList(std::size_t n);
    // Raw room for `n` objects of a trivially copyable type, filled by the caller.
    template <class T>
    T* AddRoom(std::size_t n) {
        return n == 0 ? nullptr : reinterpret_cast<T*>(Take(n * sizeof(T), alignof(T)));
    }

    // `store` when only the caller owns it, else a new store whose parent is `store`.
    static std::shared_ptr<TextStore> Writable(std::shared_ptr<TextStore> store);

private:
    char* Take(std::size_t bytes, std::size_t align) {
        const std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
        if (!next_ || pad + bytes > left_) return TakeNewChunk(bytes, align);
        char* p = next_ + pad;
        next_ = p + bytes;
        left_ -= pad + bytes;
        return p;
    }
    char* TakeNewChunk(std::size_t bytes, std::size_t align);
    void NewChunk(std::size_t bytes);

    std::vector<std::unique_ptr<char[]>> chunks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::shared_ptr<const TextStore> parent_;
    std::string adopted_;
};

// A field of a question or of its answer: none, a text, a 32-bit integer, a boolean or a list of texts.
// Texts are views into the TextStore of the ContentFields that holds the value; read them while the
// question lives, and copy them (ToValue, std::string) to keep them longer. As with Value, asking for
// another kind yields that kind's empty value.
class ContentValue {
public:
    enum class Kind : uint8_t { None, Text, Int, Bool, Texts };

    ContentValue() = default;
    static ContentValue OfText(std::string_view text) {
        ContentValue v;
        v.kind_ = Kind::Text;
        v.data_ = text.data();
        v.size_ = static_cast<uint32_t>(text.size());
        return v;
    }
    static ContentValue OfInt(int32_t n) {
        ContentValue v;
        v.kind_ = Kind::Int;
        v.number_ = n;
        return v;
    }
    static ContentValue OfBool(bool b) {
        ContentValue v;
        v.kind_ = Kind::Bool;
        v.number_ = b ? 1 : 0;
        return v;
    }
    static ContentValue OfTexts(std::span<const ContentText> texts) {
        ContentValue v;
        v.kind_ = Kind::Texts;
        v.data_ = texts.data();
        v.size_ = static_cast<uint32_t>(texts.size());
        return v;
    }

    Kind kind() const { return kind_; }
    bool IsNone() const { return kind_ == Kind::None; }
    bool IsText() const { return kind_ == Kind::Text; }
    bool IsInt() const { return kind_ == Kind::Int; }
    bool IsBool() const { return kind_ == Kind::Bool; }
    bool IsTextList() const { return kind_ == Kind::Texts; }

    ContentText Text() const {
        return ContentText(IsText() ? std::string_view(static_cast<const char*>(data_), size_)
                                    : std::string_view());
    }
    int32_t Int() const { return IsInt() ? number_ : 0; }
    bool Bool() const { return IsBool() && number_ != 0; }
    std::span<const ContentText> Texts() const {
        if (!IsTextList()) return {};
        return {static_cast<const ContentText*>(data_), size_};
    }

    // As Value::ToDisplayText: text unchanged, "True"/"False", decimal, lists joined with ", ", none "".
    std::string ToDisplayText() const;
    // An owning copy, for keeping past the question's life.
    Value ToValue() const;

    friend bool operator==(const ContentValue& a, const ContentValue& b);
    friend bool operator==(const ContentValue& a, const Value& b) { return a.ToValue() == b; }

private:
    const void* data_ = nullptr;
    union {
        uint32_t size_ = 0;  // texts
        int32_t number_;     // integers and booleans
    };
    Kind kind_ = Kind::None;
};

// The fields of a question or of its answer, in insertion order. The entries and their texts live in one
// shared store and are never written once made: a copy shares them, and Set makes new entries (in a store
// of its own when the store is shared), so a copy never sees a change made through another.
class ContentFields {
public:
    struct Entry {
        ContentText first;  // the key
        ContentValue second;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    ContentFields() = default;
    ContentFields(const ContentFields&) = default;
    ContentFields& operator=(const ContentFields&) = default;
    ContentFields(ContentFields&&) noexcept = default;
    ContentFields& operator=(ContentFields&&) noexcept = default;

    // The stored value, or a none value when the key is absent.
    const ContentValue& Get(std::string_view key) const;
    // The stored value, or nullptr when the key is absent (to tell an absent key from a stored none).
    const ContentValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    const ContentValue& operator[](std::string_view key) const { return Get(key); }

    // Replaces the value of an existing key (keeping its place) or appends the key; texts are copied.
    void Set(std::string_view key, const Value& value);
    // Loader use: room for `n` entries in `store`, which become these fields, filled by the caller with
    // distinct keys that outlive the store (static ones) and values whose texts live in the store.
    Entry* SetLoaded(const std::shared_ptr<TextStore>& store, std::size_t n) {
        store_ = store;
        Entry* room = store_->AddRoom<Entry>(n);
        entries_ = room;
        count_ = static_cast<uint32_t>(n);
        return room;
    }

    // Loader use, before these fields are copied: every text value and listed text becomes `move(text)`.
    template <class F>
    void RewriteLoadedTexts(F&& move) {
        // The entries and lists came from AddRoom and AddList, so they may be written.
        Entry* entries = const_cast<Entry*>(entries_);
        for (uint32_t i = 0; i < count_; ++i) {
            ContentValue& v = entries[i].second;
            if (v.IsText()) {
                v = ContentValue::OfText(move(v.Text()));
            } else if (v.IsTextList()) {
                auto* list = const_cast<ContentText*>(v.Texts().data());
                for (std::size_t k = 0; k < v.Texts().size(); ++k) list[k] = ContentText(move(list[k]));
            }
        }
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Entry* begin() const { return entries_; }
    const Entry* end() const { return entries_ + count_; }

    friend bool operator==(const ContentFields& a, const ContentFields& b);

private:
    const Entry* entries_ = nullptr;
    uint32_t count_ = 0;
    std::shared_ptr<TextStore> store_;
};
