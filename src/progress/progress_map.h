#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>

// A progress map that knows which entries may have changed since the last save, so a save can write only
// those. Reads are those of std::map. Every way to a mutable value marks its entry: `Set` marks it until
// the next good save; a reference handed out (operator[], find, at, try_emplace) may be written through at
// any later time, so that entry stays watched for as long as it lives. Adding or removing keys gives the
// map a new shape version, which makes the next save write everything.
template <class V>
class ProgressMap {
public:
    using Map = std::map<std::string, V>;
    using key_type = std::string;
    using mapped_type = V;
    using value_type = typename Map::value_type;
    using size_type = typename Map::size_type;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;

    ProgressMap() = default;
    ProgressMap(std::initializer_list<value_type> init) : map_(init) {}
    // A copy has its own nodes: nothing of the source's marks applies to it.
    ProgressMap(const ProgressMap& other) : map_(other.map_) {}
    ProgressMap& operator=(const ProgressMap& other) {
        if (this != &other) Replace(Map(other.map_));
        return *this;
    }
    ProgressMap& operator=(std::initializer_list<value_type> init) {
        Replace(Map(init));
        return *this;
    }
    ProgressMap& operator=(const Map& m) {
        Replace(Map(m));
        return *this;
    }

    const Map& Get() const { return map_; }
    operator const Map&() const { return map_; }  // NOLINT: read like the map it is

    // Read-only walks: writing goes through the marking calls below.
    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }
    const_iterator find(const std::string& key) const { return map_.find(key); }
    const V& at(const std::string& key) const { return map_.at(key); }
    size_type size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }
    size_type count(const std::string& key) const { return map_.count(key); }
    bool contains(const std::string& key) const { return map_.contains(key); }

    iterator find(const std::string& key) {
        auto it = map_.find(key);
        if (it != map_.end()) Watch(it->second);
        return it;
    }
    V& at(const std::string& key) { return Watch(map_.at(key)); }
    V& operator[](const std::string& key) { return try_emplace(key).first->second; }
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const std::string& key, Args&&... args) {
        auto r = map_.try_emplace(key, std::forward<Args>(args)...);
        if (r.second) NewShape();
        Watch(r.first->second);
        return r;
    }
    // Sets a value without handing out a reference.
    void Set(const std::string& key, V value) {
        auto [it, added] = map_.try_emplace(key);
        if (added) NewShape();
        it->second = std::move(value);
        dirty_.insert(&it->second);
    }
    size_type erase(const std::string& key) {
        auto it = map_.find(key);
        if (it == map_.end()) return 0;
        watched_.erase(&it->second);
        dirty_.erase(&it->second);
        map_.erase(it);
        NewShape();
        return 1;
    }
    void clear() { Replace(Map()); }

    // For the save: the shape version, the entries that may differ from the last written record, and the
    // end of a good save.
    uint64_t ShapeVersion() const { return version_; }
    template <class F>
    void ForEachTouched(F&& f) const {
        for (const V* v : watched_) f(*v);
        for (const V* v : dirty_)
            if (!watched_.contains(v)) f(*v);
    }
    void Saved() { dirty_.clear(); }

    friend bool operator==(const ProgressMap& a, const ProgressMap& b) { return a.map_ == b.map_; }
    friend bool operator==(const ProgressMap& a, const Map& b) { return a.map_ == b; }

private:
    static uint64_t NextVersion() {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }
    V& Watch(V& v) {
        watched_.insert(&v);
        return v;
    }
    void NewShape() { version_ = NextVersion(); }
    void Replace(Map m) {
        map_ = std::move(m);
        watched_.clear();
        dirty_.clear();
        NewShape();
    }

    Map map_;
    uint64_t version_ = NextVersion();
    std::unordered_set<const V*> watched_;
    std::unordered_set<const V*> dirty_;
};
