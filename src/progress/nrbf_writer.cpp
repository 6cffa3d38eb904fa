// Writer of the UserData record in the shape the standard binary formatter gives it: objects breadth-first
// from the root, strings inline at first sight, one shared comparer and one shared empty array, metadata
// described once per type and referred to afterwards, ids from one counter as that formatter counts them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <type_traits>
#include <unordered_map>

#include "progress/user_data.h"

namespace nrbf {
namespace {

constexpr std::string_view kM = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

std::string Qualified(std::string_view type) { return "[" + std::string(type) + ", " + std::string(kM) + "]"; }

const std::string kStringT = "System.String";
const std::string kListName = "System.Collections.Generic.List`1[" + Qualified(kStringT) + "]";
const std::string kPointsName =
    "System.Collections.Generic.Dictionary`2[" + Qualified(kStringT) + "," + Qualified("System.Int32") + "]";
const std::string kListsName =
    "System.Collections.Generic.Dictionary`2[" + Qualified(kStringT) + "," + Qualified(kListName) + "]";
const std::string kPointsPairName =
    "System.Collections.Generic.KeyValuePair`2[" + Qualified(kStringT) + "," + Qualified("System.Int32") + "]";
const std::string kListsPairName =
    "System.Collections.Generic.KeyValuePair`2[" + Qualified(kStringT) + "," + Qualified(kListName) + "]";
const std::string kComparerName =
    "System.Collections.Generic.GenericEqualityComparer`1[" + Qualified(kStringT) + "]";
const std::string kNullableInt = "System.Nullable`1[" + Qualified("System.Int32") + "]";
const std::string kNullableBool = "System.Nullable`1[" + Qualified("System.Boolean") + "]";

// Bucket count of a Dictionary filled by Add: 3, then the next prime at least twice the size, as it grows.
int32_t HashSizeFor(std::size_t count) {
    static const int32_t primes[] = {
        3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,
        107,     131,     163,     197,     239,     293,     353,     431,     521,     631,     761,
        919,     1103,    1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,
        7013,    8419,    10103,   12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,
        52361,   62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,  324449,
        389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263, 1674319, 2009191, 2411033,
        2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    auto getPrime = [&](int64_t min) -> int64_t {
        for (int32_t p : primes)
            if (p >= min) return p;
        for (int64_t c = min | 1;; c += 2) {
            bool prime = true;
            for (int64_t d = 3; d * d <= c; d += 2)
                if (c % d == 0) {
                    prime = false;
                    break;
                }
            if (prime) return c;
        }
    };
    int64_t size = 3;
    while (static_cast<int64_t>(count) > size) size = getPrime(2 * size);
    return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

// Capacity of a List filled by Add: 0, then 4, doubling.
std::size_t CapacityFor(std::size_t size) {
    if (size == 0) return 0;
    std::size_t cap = 4;
    while (cap < size) cap *= 2;
    return cap;
}

using TextList = UserData::TextList;
using ListSlot = std::optional<TextList>;

class Writer {
public:
    std::string Write(const UserData& r) {
        out_.reserve(4096);
        U8(0);
        I32(1);  // root id
        I32(-1);
        I32(1);
        I32(0);
        static const char rootToken = 0;
        Lookup(&rootToken);  // the root: id 1
        const int32_t lib = Lookup(&kLibraryName);
        U8(12);
        I32(lib);
        Lps(kLibraryName);

        U8(5);
        I32(1);
        Lps("UserData");
        I32(8);
        for (const char* m : {"categoryPoints", "categoryRewards", "categoriesUnlocked", "categoryQuestionsAsked",
                              "credits", "diamonds", "showRatePopupCounter", "firstOpen"})
            Lps(m);
        for (int i = 0; i < 8; ++i) U8(3);  // every member is a class of mscorlib
        Lps(kPointsName);
        Lps(kListsName);
        Lps(kListName);
        Lps(kListsName);
        Lps(r.credits ? "System.Int32" : kNullableInt);
        Lps(r.diamonds ? "System.Int32" : kNullableInt);
        Lps(r.showRatePopupCounter ? "System.Int32" : kNullableInt);
        Lps(r.firstOpen ? "System.Boolean" : kNullableBool);
        I32(lib);

        if (r.categoryPoints) Ref(&*r.categoryPoints, Kind::Points); else U8(10);
        if (r.categoryRewards) Ref(&*r.categoryRewards, Kind::Lists); else U8(10);
        if (r.categoriesUnlocked) Ref(&*r.categoriesUnlocked, Kind::List); else U8(10);
        if (r.categoryQuestionsAsked) Ref(&*r.categoryQuestionsAsked, Kind::Lists); else U8(10);
        for (const auto* n : {&r.credits, &r.diamonds, &r.showRatePopupCounter}) {
            if (*n) {
                U8(8);
                U8(8);
                I32(**n);
            } else {
                U8(10);
            }
        }
        if (r.firstOpen) {
            U8(8);
            U8(1);
            U8(*r.firstOpen ? 1 : 0);
        } else {
            U8(10);
        }

        while (!queue_.empty()) {
            Pending p = queue_.front();
            queue_.pop_front();
            WriteObject(p);
        }
        U8(11);
        return std::move(out_);
    }

private:
    enum class Kind { Points, Lists, List, Comparer, PointsPairs, ListsPairs, Items, EmptyItems };
    struct Pending {
        const void* key;
        Kind kind;
        int32_t id;
    };

    // Object ids as the formatter hands them out: every lookup takes the next number, except a lookup of the
    // object looked up just before; an object keeps the id of its first lookup.
    int32_t Lookup(const void* key, bool* fresh = nullptr) {
        if (key != last_) {
            ++counter_;
            last_ = key;
        }
        auto [it, inserted] = ids_.emplace(key, counter_);
        if (fresh) *fresh = inserted;
        return it->second;
    }
    int32_t NextId() {
        last_ = nullptr;
        return ++counter_;
    }

    void Ref(const void* key, Kind kind) {
        bool fresh = false;
        int32_t id = Lookup(key, &fresh);
        U8(9);
        I32(id);
        if (fresh) queue_.push_back({key, kind, id});
    }

    // A class record: the full description the first time a shape is met, a ClassWithId afterwards.
    bool Described(const std::string& shape, int32_t id) {
        auto [it, fresh] = metadata_.emplace(shape, id);
        if (!fresh) {
            U8(1);
            I32(id);
            I32(it->second);
        }
        return !fresh;
    }

    void WriteDictionary(const Pending& p, std::size_t count, bool lists) {
        const std::string& name = lists ? kListsName : kPointsName;
        const bool withPairs = count > 0;
        if (!Described(name + (withPairs ? "#4" : "#3"), p.id)) {
            U8(4);
            I32(p.id);
            Lps(name);
            I32(withPairs ? 4 : 3);
            Lps("Version");
            Lps("Comparer");
            Lps("HashSize");
            if (withPairs) Lps("KeyValuePairs");
            U8(0);
            U8(3);
            U8(0);
            if (withPairs) U8(3);
            U8(8);
            Lps(kComparerName);
            U8(8);
            if (withPairs) Lps((lists ? kListsPairName : kPointsPairName) + "[]");
        }
        I32(static_cast<int32_t>(count));  // Version: one step per Add
        Ref(&kComparerName, Kind::Comparer);
        I32(withPairs ? HashSizeFor(count) : 0);
        if (withPairs) Ref(static_cast<const char*>(p.key) + 1, lists ? Kind::ListsPairs : Kind::PointsPairs);
    }

    template <class Entries>
    void WritePairs(int32_t id, const Entries& entries, bool lists) {
        const std::string& pairName = lists ? kListsPairName : kPointsPairName;
        U8(7);
        I32(id);
        U8(0);  // single-dimensional
        I32(1);
        I32(static_cast<int32_t>(entries.size()));
        U8(3);
        Lps(pairName);
        for (const auto& [key, value] : entries) {
            const int32_t elemId = -NextId();  // value types get negative ids
            if (!Described(pairName, elemId)) {
                U8(4);
                I32(elemId);
                Lps(pairName);
                I32(2);
                Lps("key");
                Lps("value");
                U8(1);
                U8(lists ? 3 : 0);
                if (lists) Lps(kListName); else U8(8);
            }
            U8(6);
            I32(NextId());
            Lps(key);
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int32_t>) {
                I32(value);
            } else {
                if (value) Ref(&*value, Kind::List); else U8(10);
            }
        }
    }

    void WriteList(const Pending& p) {
        const auto& list = *static_cast<const TextList*>(p.key);
        if (!Described(kListName, p.id)) {
            U8(4);
            I32(p.id);
            Lps(kListName);
            I32(3);
            Lps("_items");
            Lps("_size");
            Lps("_version");
            U8(6);
            U8(0);
            U8(0);
            U8(8);
            U8(8);
        }
        // Every empty list shares one empty items array.
        if (list.empty()) Ref(&kM, Kind::EmptyItems); else Ref(static_cast<const char*>(p.key) + 1, Kind::Items);
        I32(static_cast<int32_t>(list.size()));
        I32(static_cast<int32_t>(list.size()));  // _version: one step per Add
    }

    void WriteItems(int32_t id, const TextList& list) {
        const std::size_t capacity = CapacityFor(list.size());
        U8(17);
        I32(id);
        I32(static_cast<int32_t>(capacity));
        std::size_t nulls = 0;
        for (const auto& s : list) {
            if (!s) {
                ++nulls;
                continue;
            }
            FlushNulls(nulls);
            U8(6);
            I32(NextId());
            Lps(*s);
        }
        nulls += capacity - list.size();
        FlushNulls(nulls);
    }

    void FlushNulls(std::size_t& n) {
        if (n == 1) {
            U8(10);
        } else if (n >= 2 && n <= 255) {
            U8(13);
            U8(static_cast<uint8_t>(n));
        } else if (n > 255) {
            U8(14);
            I32(static_cast<int32_t>(n));
        }
        n = 0;
    }

    void WriteObject(const Pending& p) {
        switch (p.kind) {
            case Kind::Points: {
                const auto& e = *static_cast<const UserData::Entries<int32_t>*>(p.key);
                WriteDictionary(p, e.size(), false);
                break;
            }
            case Kind::Lists: {
                const auto& e = *static_cast<const UserData::Entries<ListSlot>*>(p.key);
                WriteDictionary(p, e.size(), true);
                break;
            }
            case Kind::PointsPairs:
                WritePairs(p.id, *reinterpret_cast<const UserData::Entries<int32_t>*>(
                                     static_cast<const char*>(p.key) - 1), false);
                break;
            case Kind::ListsPairs:
                WritePairs(p.id, *reinterpret_cast<const UserData::Entries<ListSlot>*>(
                                     static_cast<const char*>(p.key) - 1), true);
                break;
            case Kind::List:
                WriteList(p);
                break;
            case Kind::Items:
                WriteItems(p.id, *reinterpret_cast<const TextList*>(static_cast<const char*>(p.key) - 1));
                break;
            case Kind::EmptyItems:
                U8(17);
                I32(p.id);
                I32(0);
                break;
            case Kind::Comparer:
                U8(4);
                I32(p.id);
                Lps(kComparerName);
                I32(0);
                break;
        }
    }

    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void I32(int32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);  // little-endian host
        out_.append(b, 4);
    }
    void Lps(std::string_view s) {
        std::size_t n = s.size();
        do {
            uint8_t byte = n & 0x7f;
            n >>= 7;
            if (n) byte |= 0x80;
            U8(byte);
        } while (n);
        out_.append(s);
    }

    std::string out_;
    int32_t counter_ = 0;
    const void* last_ = nullptr;
    std::unordered_map<const void*, int32_t> ids_;
    std::unordered_map<std::string, int32_t> metadata_;
    std::deque<Pending> queue_;
};

}  // namespace

std::string WriteUserData(const UserData& record) { return Writer().Write(record); }

}  // namespace nrbf
