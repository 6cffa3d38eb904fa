#include "content/value.h"

#include "content/content_model.h"

namespace {
const std::string kEmptyText;
const Value::TextList kEmptyTexts;
const Value::PairList kEmptyPairs;
const Value kNone;
}  // namespace

const std::string& Value::Text() const {
    if (auto* p = std::get_if<std::string>(&v_)) return *p;
    return kEmptyText;
}

int32_t Value::Int() const {
    if (auto* p = std::get_if<int32_t>(&v_)) return *p;
    return 0;
}

bool Value::Bool() const {
    if (auto* p = std::get_if<bool>(&v_)) return *p;
    return false;
}

const Value::TextList& Value::Texts() const {
    if (auto* p = std::get_if<TextList>(&v_)) return *p;
    return kEmptyTexts;
}

const Category* Value::CategoryRef() const {
    if (auto* p = std::get_if<const Category*>(&v_)) return *p;
    return nullptr;
}

std::optional<GameMode> Value::Mode() const {
    if (auto* p = std::get_if<GameMode>(&v_)) return *p;
    return std::nullopt;
}

const Value::PairList& Value::Pairs() const {
    if (auto* p = std::get_if<PairList>(&v_)) return *p;
    return kEmptyPairs;
}

std::string Value::ToDisplayText() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int32_t n) const { return std::to_string(n); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(const TextList& list) const {
            std::string out;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (i) out += ", ";
                out += list[i];
            }
            return out;
        }
        std::string operator()(const Category* c) const { return c ? c->name : std::string(); }
        std::string operator()(GameMode m) const {
            return m == GameMode::FIXED_ROUND ? "FIXED_ROUND" : "MIXED_ROUND";
        }
        std::string operator()(const PairList& pairs) const {
            std::string out;
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                if (i) out += ", ";
                out += pairs[i].First + " " + pairs[i].Second;
            }
            return out;
        }
    };
    return std::visit(Visitor{}, v_);
}

const Value& PropertyMap::Get(std::string_view key) const {
    const Value* v = Find(key);
    return v ? *v : kNone;
}

const Value* PropertyMap::Find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value* PropertyMap::Find(std::string_view key) {
    for (auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

void PropertyMap::Set(std::string_view key, Value value) {
    if (Value* v = Find(key)) {
        *v = std::move(value);
        return;
    }
    entries_.emplace_back(std::string(key), std::move(value));
}

bool PropertyMap::Remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}
