#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "progress/progress_map.h"

namespace nrbf {

// Where the parts of a written record lie, as the writer notes them when asked.
struct ImageLayout {
    struct List {
        uint32_t sizeAt = 0;                    // the list record's _size (its _version follows)
        uint32_t itemsBegin = 0, itemsEnd = 0;  // its own items array; empty for an empty list
        int32_t counterBefore = 0;              // the id counter before the array's strings
    };
    std::vector<uint32_t> idSlots;                        // every object id and reference, in byte order
    std::vector<List> lists;                              // in the order of their list records
    std::unordered_map<const void*, uint32_t> listIndex;  // list object -> lists
    std::unordered_map<const void*, uint32_t> pointAt;    // points value -> its bytes
    uint32_t scalarsAt = 0;  // credits, diamonds, rate counter (08 08 value each), firstOpen (08 01 byte)
};

// The progress record's last written bytes and their layout. A save copies the bytes, rewrites the items
// arrays of the lists that changed, moves the ids after them and patches the numbers; it writes the whole
// record again when a map gained or lost a key or a list became or stopped being empty. The result is
// always the bytes a full write gives.
class ProgressImage {
public:
    using List = std::vector<std::string>;
    struct Fields {
        const ProgressMap<int32_t>& points;
        const ProgressMap<List>& rewards;
        const List& unlocked;
        const ProgressMap<List>& asked;
        int32_t credits, diamonds, showRatePopupCounter;
        bool firstOpen;
    };

    ProgressImage() = default;
    // The layout points into the fields it was written from: a copied store starts without one.
    ProgressImage(const ProgressImage&) {}
    ProgressImage& operator=(const ProgressImage&) {
        Reset();
        return *this;
    }

    // The bytes for the fields now; valid until the next call. A full write is kept from Commit on; a
    // patched one is made in place (the image always holds the fields as of the last Prepare, and the maps
    // keep their marks until a good save, so a failed write loses nothing either way).
    std::string_view Prepare(const Fields& f);
    // The prepared bytes reached the disk.
    void Commit();
    void Reset();

    enum class Path { kNone, kUnchanged, kPatched, kFull };
    Path LastPath() const { return last_; }

private:
    std::string_view PrepareFull(const Fields& f);

    bool valid_ = false;
    uint64_t versions_[3] = {};
    std::string image_;
    ImageLayout layout_;

    // What Prepare made, for Commit.
    Path pending_ = Path::kNone;
    Path last_ = Path::kNone;
    uint64_t nextVersions_[3] = {};
    std::string next_;
    ImageLayout nextFull_;
    std::string scratch_;  // the rewritten arrays before they go in
    std::vector<uint32_t> scratchSlots_;
};

}  // namespace nrbf
