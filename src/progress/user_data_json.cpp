/*
 * Turns a UserData record into JSON text and back. Writing appends to one string through small
 * helpers that put null wherever an optional is empty. Reading runs over a padded copy of the
 * text: Read walks the root object once and hands each member's value to the reader for its type,
 * and these nest down to single strings and numbers. The parser moves forward, so values are
 * consumed in the order met, and the position for an error message is noted before the value is
 * read. The caller's record changes only when the whole text has been accepted.
 */
#include "progress/user_data_json.h"

#include <simdjson.h>

#include <cstdio>
#include <limits>
#include <unordered_set>

namespace {

// An empty optional gives a bare null, while an empty string gives a pair of quotes, so the two
// stay apart when read back. Bytes from 0x80 up, such as UTF-8 sequences, are copied as they are.
void Str(std::string& out, const std::optional<std::string>& s) {
    if (!s) {
        out += "null";
        return;
    }
    out += '"';
    for (char c : *s) {
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

void List(std::string& out, const std::optional<UserData::TextList>& l) {
    if (!l) {
        out += "null";
        return;
    }
    out += '[';
    for (std::size_t i = 0; i < l->size(); ++i) {
        if (i) out += ", ";
        Str(out, (*l)[i]);
    }
    out += ']';
}

// Entries are written in vector order, not sorted. The callback appends to the same string, so it
// has to run right after the colon and write exactly one JSON value.
template <class V, class F>
void Map(std::string& out, const std::optional<UserData::Entries<V>>& m, F&& value) {
    if (!m) {
        out += "null";
        return;
    }
    out += '{';
    for (std::size_t i = 0; i < m->size(); ++i) {
        if (i) out += ", ";
        Str(out, (*m)[i].first);
        out += ": ";
        value((*m)[i].second);
    }
    out += '}';
}

void Num(std::string& out, const std::optional<int32_t>& n) { out += n ? std::to_string(*n) : "null"; }

namespace od = simdjson::ondemand;

// Fail fills the caller's error string and returns false, so a reader can end with it and the
// callers above pass the false on without touching the message.
class JsonIn {
public:
    // simdjson may read a little past the end of its input, hence the padded copy. text_ views
    // that copy and not the argument, because the locations the parser gives point into it.
    JsonIn(const std::string& text, std::string& error) : error_(error) {
        padded_ = simdjson::padded_string(text);
        text_ = std::string_view(padded_.data(), padded_.size());
    }

    bool Read(UserData& out) {
        od::document doc;
        if (auto code = parser_.iterate(padded_).get(doc)) return Fail(code, nullptr);
        od::object root;
        if (auto code = doc.get_object().get(root)) return Fail(code, Loc(doc));
        UserData r;
        // Members may come in any order, so a set remembers the names met. Without it a second
        // "credits" would silently replace the first.
        std::unordered_set<std::string> seen;
        for (auto fr : root) {
            od::field f;
            if (auto code = std::move(fr).get(f)) return Fail(code, Loc(doc));
            std::string_view k;
            if (auto code = f.unescaped_key().get(k)) return Fail(code, Loc(doc));
            std::string key(k);
            od::value v = f.value();
            const char* at = Loc(v);
            if (!seen.insert(key).second) return Fail("member \"" + key + "\" given twice", at);
            bool ok;
            if (key == "categoryPoints")
                ok = Points(v, r.categoryPoints);
            else if (key == "categoryRewards")
                ok = Lists(v, r.categoryRewards);
            else if (key == "categoriesUnlocked")
                ok = ListOf(v, r.categoriesUnlocked);
            else if (key == "categoryQuestionsAsked")
                ok = Lists(v, r.categoryQuestionsAsked);
            else if (key == "credits")
                ok = Int(v, r.credits);
            else if (key == "diamonds")
                ok = Int(v, r.diamonds);
            else if (key == "showRatePopupCounter")
                ok = Int(v, r.showRatePopupCounter);
            else if (key == "firstOpen")
                ok = Bool(v, r.firstOpen);
            else
                return Fail("unknown member \"" + key + "\"", at);
            if (!ok) return false;
        }
        // At the end of the text the parser has no current location and Loc gives nullptr. A
        // location here means that something follows the closing brace, as in {} {}.
        if (const char* rest = Loc(doc)) return Fail(simdjson::TRAILING_CONTENT, rest);
        out = std::move(r);
        return true;
    }

private:
    bool Fail(simdjson::error_code code, const char* at) { return Fail(simdjson::error_message(code), at); }
    // Lines and columns start at 1, and columns count bytes. For an x after a brace, a newline and
    // two blanks, the loop passes four characters and gives 2:3. With no location, or one outside
    // the text, the message stands alone.
    bool Fail(const std::string& message, const char* at) {
        std::size_t line = 1, col = 1;
        if (at && at >= text_.data() && at <= text_.data() + text_.size()) {
            for (const char* p = text_.data(); p < at; ++p) {
                if (*p == '\n') {
                    ++line;
                    col = 1;
                } else {
                    ++col;
                }
            }
            error_ = std::to_string(line) + ":" + std::to_string(col) + ": " + message;
        } else {
            error_ = message;
        }
        return false;
    }
    const char* Loc(od::document& d) {
        const char* at = nullptr;
        return d.current_location().get(at) ? nullptr : at;
    }
    const char* Loc(od::value& v) {
        const char* at = nullptr;
        return v.current_location().get(at) ? nullptr : at;
    }
    // An error during the test counts as "not null", so the typed read that follows gets to report
    // it with a position.
    bool IsNull(od::value& v) {
        bool n = false;
        return !v.is_null().get(n) && n;
    }
    bool Text(od::value& v, UserData::Text& out) {
        const char* at = Loc(v);
        if (IsNull(v)) {
            out.reset();
            return true;
        }
        std::string_view s;
        if (auto code = v.get_string().get(s)) return Fail(code, at);
        // The view points into the parser's buffer, so the text is copied for a record that
        // outlives the parser.
        out = std::string(s);
        return true;
    }
    bool ListOf(od::value& v, std::optional<UserData::TextList>& out) {
        const char* at = Loc(v);
        if (IsNull(v)) {
            out.reset();
            return true;
        }
        od::array arr;
        if (auto code = v.get_array().get(arr)) return Fail(code, at);
        UserData::TextList list;
        for (auto er : arr) {
            od::value e;
            if (auto code = std::move(er).get(e)) return Fail(code, at);
            // The slot is added first and filled in place. A null element stays as an empty slot,
            // so the list keeps its length and order.
            list.emplace_back();
            if (!Text(e, list.back())) return false;
        }
        out = std::move(list);
        return true;
    }
    bool Int(od::value& v, std::optional<int32_t>& out) {
        const char* at = Loc(v);
        if (IsNull(v)) {
            out.reset();
            return true;
        }
        int64_t n;
        if (auto code = v.get_int64().get(n)) return Fail(code, at);
        // The number is read as 64 bits so that its range can be tested: 3000000000 parses, but is
        // refused here rather than changed by the cast.
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
            return Fail("number outside the 32-bit range", at);
        out = static_cast<int32_t>(n);
        return true;
    }
    bool Bool(od::value& v, std::optional<bool>& out) {
        const char* at = Loc(v);
        if (IsNull(v)) {
            out.reset();
            return true;
        }
        bool b;
        if (auto code = v.get_bool().get(b)) return Fail(code, at);
        out = b;
        return true;
    }
    // Shared by both kinds of map. The callback reads one value and has to call Fail itself before
    // it returns false. Entries go into a vector to keep the order of the text; the set serves the
    // duplicate test alone.
    template <class V, class F>
    bool MapOf(od::value& v, std::optional<UserData::Entries<V>>& out, F&& value) {
        const char* at = Loc(v);
        if (IsNull(v)) {
            out.reset();
            return true;
        }
        od::object obj;
        if (auto code = v.get_object().get(obj)) return Fail(code, at);
        UserData::Entries<V> entries;
        std::unordered_set<std::string> keys;
        for (auto fr : obj) {
            od::field f;
            if (auto code = std::move(fr).get(f)) return Fail(code, at);
            std::string_view k;
            if (auto code = f.unescaped_key().get(k)) return Fail(code, at);
            std::string key(k);
            od::value val = f.value();
            const char* vat = Loc(val);
            // The runtime refuses a dictionary with a key twice; refuse it here rather than write one.
            if (!keys.insert(key).second) return Fail("key \"" + key + "\" given twice", vat);
            V x{};
            if (!value(val, x)) return false;
            entries.emplace_back(std::move(key), std::move(x));
        }
        out = std::move(entries);
        return true;
    }
    // A point entry has no null state in the record, unlike the lists of the other maps. The
    // number therefore passes through an optional, which tells a null from a value.
    bool Points(od::value& v, std::optional<UserData::Entries<int32_t>>& out) {
        return MapOf<int32_t>(v, out, [&](od::value& x, int32_t& n) {
            const char* at = Loc(x);
            std::optional<int32_t> o;
            if (!Int(x, o)) return false;
            if (!o) return Fail("a point value cannot be null", at);
            n = *o;
            return true;
        });
    }
    bool Lists(od::value& v, std::optional<UserData::Entries<std::optional<UserData::TextList>>>& out) {
        return MapOf<std::optional<UserData::TextList>>(
            v, out, [&](od::value& x, std::optional<UserData::TextList>& l) { return ListOf(x, l); });
    }

    std::string& error_;
    simdjson::padded_string padded_;
    std::string_view text_;
    od::parser parser_;
};

}  // namespace

// Separators are part of the next member's label, so a new member needs its comma, newline and
// indent in that literal. A record with credits 120 and nothing else gives 120 there and null for
// the other seven.
std::string UserDataToJson(const UserData& r) {
    std::string out = "{\n  \"categoryPoints\": ";
    Map(out, r.categoryPoints, [&](int32_t n) { out += std::to_string(n); });
    out += ",\n  \"categoryRewards\": ";
    Map(out, r.categoryRewards, [&](const std::optional<UserData::TextList>& l) { List(out, l); });
    out += ",\n  \"categoriesUnlocked\": ";
    List(out, r.categoriesUnlocked);
    out += ",\n  \"categoryQuestionsAsked\": ";
    Map(out, r.categoryQuestionsAsked, [&](const std::optional<UserData::TextList>& l) { List(out, l); });
    out += ",\n  \"credits\": ";
    Num(out, r.credits);
    out += ",\n  \"diamonds\": ";
    Num(out, r.diamonds);
    out += ",\n  \"showRatePopupCounter\": ";
    Num(out, r.showRatePopupCounter);
    out += ",\n  \"firstOpen\": ";
    out += r.firstOpen ? (*r.firstOpen ? "true" : "false") : "null";
    out += "\n}\n";
    return out;
}

// On failure out is as it was before the call; on success error is not touched.
bool UserDataFromJson(const std::string& json, UserData& out, std::string& error) {
    JsonIn in(json, error);
    return in.Read(out);
}
