/*
 * Keeps the texts of question records in chunks of memory that only grow, and builds the strings,
 * values and field lists that view them. A store hands out room, a value records where its text
 * lies, and an entry array in the same store pairs keys with values. No piece is freed singly, so
 * holding the store is what keeps those views valid. Set therefore writes a new array instead of
 * changing one that copies may share.
 */
#include "content/content_fields.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {
const ContentValue kNone{};
constexpr std::size_t kMinChunk = 4096;
}  // namespace

TextStore::TextStore(std::size_t firstChunk, std::shared_ptr<const TextStore> parent)
    : parent_(std::move(parent)) {
    if (firstChunk > 0) NewChunk(firstChunk);
}

void TextStore::NewChunk(std::size_t bytes) {
    // Not zero-filled: only the pages written to are ever touched.
    chunks_.emplace_back(new char[bytes]);
    next_ = chunks_.back().get();
    left_ = bytes;
}

char* TextStore::TakeNewChunk(std::size_t bytes, std::size_t align) {
    // The extra `align` bytes cover the largest padding, so the Take below fits and does not come
    // back here: 5000 bytes aligned to 8 get a chunk of 5008, a 10-byte text gets 4096. The unused
    // rest of the previous chunk is given up.
    NewChunk(std::max(bytes + align, kMinChunk));
    return Take(bytes, align);
}

char* TextStore::AdoptRoom(std::string&& bytes, std::size_t n) {
    // Only one buffer can be kept: a second would replace adopted_ and free bytes that texts
    // already view.
    if (n > bytes.size() || !adopted_.empty()) return nullptr;
    adopted_ = std::move(bytes);  // moved, not copied: the buffer stays where it was
    return adopted_.data();
}

std::string_view TextStore::Add(std::string_view text) {
    if (text.empty()) return {};
    char* p = Take(text.size(), 1);
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
}

ContentText* TextStore::AddList(std::size_t n) {
    if (n == 0) return nullptr;
    auto* p = reinterpret_cast<ContentText*>(Take(n * sizeof(ContentText), alignof(ContentText)));
    for (std::size_t i = 0; i < n; ++i) new (p + i) ContentText();
    return p;
}

std::shared_ptr<TextStore> TextStore::Writable(std::shared_ptr<TextStore> store) {
    // `store` is itself one reference, so a caller must move its pointer in; a pointer still held
    // outside makes the count 2 and forces a new store.
    if (store && store.use_count() == 1) return store;
    return std::make_shared<TextStore>(0, std::move(store));
}

void ContentString::Own(std::string_view text) {
    // `text` may be this string's own bytes: copy before letting the old ones go.
    std::unique_ptr<char[]> bytes;
    if (!text.empty()) {
        bytes.reset(new char[text.size()]);
        std::memcpy(bytes.get(), text.data(), text.size());
    }
    View({bytes.get(), text.size()});
    own_ = std::move(bytes);
}

void ContentString::Take(ContentString&& other) {
    // Moving the pointer leaves the heap bytes in place, so the view copied next is still right.
    // `other` is emptied last, or it would view bytes it no longer owns.
    own_ = std::move(other.own_);  // the bytes just taken, or none for a view into the store
    View(other);
    other.View({});
}

std::string ContentValue::ToDisplayText() const {
    switch (kind_) {
        case Kind::None:
            return {};
        case Kind::Text:
            return std::string(Text());
        case Kind::Int:
            return std::to_string(number_);
        case Kind::Bool:
            return number_ ? "True" : "False";
        case Kind::Texts: {
            std::string out;
            auto list = Texts();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (i) out += ", ";
                out += list[i];
            }
            return out;
        }
    }
    return {};
}

Value ContentValue::ToValue() const {
    switch (kind_) {
        case Kind::None:
            return Value();
        case Kind::Text:
            return Value(Text());
        case Kind::Int:
            return Value(number_);
        case Kind::Bool:
            return Value(number_ != 0);
        case Kind::Texts: {
            Value::TextList list;
            list.reserve(size_);
            for (std::string_view t : Texts()) list.emplace_back(t);
            return Value(std::move(list));
        }
    }
    return Value();
}

bool operator==(const ContentValue& a, const ContentValue& b) {
    // Int and Bool share number_, so without this test 1 would equal true.
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case ContentValue::Kind::None:
            return true;
        case ContentValue::Kind::Text:
            return a.Text() == b.Text();
        case ContentValue::Kind::Int:
        case ContentValue::Kind::Bool:
            return a.number_ == b.number_;
        case ContentValue::Kind::Texts:
            return std::equal(a.Texts().begin(), a.Texts().end(), b.Texts().begin(), b.Texts().end());
    }
    return false;
}

const ContentValue& ContentFields::Get(std::string_view key) const {
    const ContentValue* v = Find(key);
    return v ? *v : kNone;
}

const ContentValue* ContentFields::Find(std::string_view key) const {
    for (const Entry& e : *this)
        if (e.first == key) return &e.second;
    return nullptr;
}

// Set copies entries with memcpy and a store runs no destructors, so an entry may not own
// anything.
static_assert(std::is_trivially_copyable_v<ContentFields::Entry>);

// The replaced array and its texts stay in the store until it dies, so a pointer from an earlier
// Find still reads the old value, and repeated calls make the store grow.
void ContentFields::Set(std::string_view key, const Value& value) {
    store_ = TextStore::Writable(std::move(store_));
    ContentValue v;
    if (value.IsText()) {
        v = ContentValue::OfText(store_->Add(value.Text()));
    } else if (value.IsInt()) {
        v = ContentValue::OfInt(value.Int());
    } else if (value.IsBool()) {
        v = ContentValue::OfBool(value.Bool());
    } else if (value.IsTextList()) {
        const auto& texts = value.Texts();
        ContentText* list = store_->AddList(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) list[i] = ContentText(store_->Add(texts[i]));
        v = ContentValue::OfTexts({list, texts.size()});
    } else if (!value.IsNone()) {
        v = ContentValue::OfText(store_->Add(value.ToDisplayText()));  // kinds content never holds
    }
    std::size_t at = 0;
    while (at < count_ && entries_[at].first != key) ++at;
    // With three entries, a key found at index 1 keeps n at 3; an absent key gives at = 3 and n =
    // 4, the new last place.
    const std::size_t n = at < count_ ? count_ : count_ + 1;
    // New entries: the old ones may be shared with copies.
    Entry* fresh = store_->AddRoom<Entry>(n);
    if (count_) std::memcpy(fresh, entries_, count_ * sizeof(Entry));
    fresh[at] = Entry{at < count_ ? entries_[at].first : ContentText(store_->Add(key)), v};
    entries_ = fresh;
    count_ = static_cast<uint32_t>(n);
}

bool operator==(const ContentFields& a, const ContentFields& b) {
    // Order counts: the same entries inserted in another order compare unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
