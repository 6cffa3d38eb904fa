#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The stored progress record exactly as a file holds it: members in their declared order, map entries in
// stored order, and nullopt wherever the file holds a null or lacks the member (an older record).
struct UserData {
    using Text = std::optional<std::string>;  // a string slot of a list may hold null
    using TextList = std::vector<Text>;
    template <class V>
    using Entries = std::vector<std::pair<std::string, V>>;

    std::optional<Entries<int32_t>> categoryPoints;
    std::optional<Entries<std::optional<TextList>>> categoryRewards;
    std::optional<TextList> categoriesUnlocked;
    std::optional<Entries<std::optional<TextList>>> categoryQuestionsAsked;
    std::optional<int32_t> credits;
    std::optional<int32_t> diamonds;
    std::optional<int32_t> showRatePopupCounter;
    std::optional<bool> firstOpen;

    friend bool operator==(const UserData&, const UserData&) = default;
};

namespace nrbf {

// Library name written into the BinaryLibrary record. Readers accept any name.
inline constexpr std::string_view kLibraryName =
    "QuizGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct ReadError {
    std::size_t offset = 0;
    std::string message;

    // "offset 0x1a2: message"
    std::string ToString() const;
};

// Reads one UserData record ([MS-NRBF]) written by us or by another implementation: any library name,
// shared strings and member references in either direction, null records, members missing or extra, in any
// order. Returns false with the offset of the first problem for anything else. Any bytes are safe to pass.
bool ReadUserData(std::string_view bytes, UserData& out, ReadError& error);

// Writes the record the way the standard .NET binary formatter does: a class "UserData" of our library with
// the eight members, generic Dictionary/List records of mscorlib, and nullable members typed by value.
std::string WriteUserData(const UserData& record);
// The same record straight from the progress fields, without building a UserData first.
std::string WriteUserData(const std::map<std::string, int32_t>& categoryPoints,
                          const std::map<std::string, std::vector<std::string>>& categoryRewards,
                          const std::vector<std::string>& categoriesUnlocked,
                          const std::map<std::string, std::vector<std::string>>& categoryQuestionsAsked,
                          int32_t credits, int32_t diamonds, int32_t showRatePopupCounter, bool firstOpen);

}  // namespace nrbf
