/*
 * Checks in which order the data folders are tried and which one is picked. The table test
 * compares the candidate lists for made-up paths; the fixture tests build a real tree in the temp
 * folder and expect the first candidate that holds a settings.json. Where the program lies matters
 * in both: its own share folder comes first, and the source data counts only when it runs from
 * inside the build folder.
 */
#include "platform/data_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using pf::fs::DataFolderSearch;
using Paths = std::vector<std::filesystem::path>;

// The starting point for the table: a program outside the build folder with both XDG values unset,
// so each case changes only what it is about.
DataFolderSearch Installed() {
    DataFolderSearch s;
    s.executable = "/opt/trail/bin/quiz";
    s.packageId = "net.example.game";
    s.buildFolder = "/work/game/build";
    s.buildDataFolder = "/work/game/data";
    s.home = "/home/ann";
    return s;
}

// The first candidate comes from dropping the program's file name and its folder, then adding
// share, the id and data: /opt/trail/bin/quiz gives /opt/trail/share/net.example.game/data.
TEST(DataLookup, CandidatesInOrder) {
    struct Case {
        const char* name;
        void (*adjust)(DataFolderSearch&);
        Paths expected;
    };
    const Case cases[] = {
        {"installed, XDG unset",
         [](DataFolderSearch&) {},
         {"/opt/trail/share/net.example.game/data", "/home/ann/.local/share/net.example.game/data",
          "/usr/local/share/net.example.game/data", "/usr/share/net.example.game/data"}},
        {"inside its build tree the source data comes right after the program's own share folder",
         [](DataFolderSearch& s) { s.executable = "/work/game/build/src/app/quiz"; },
         {"/work/game/build/src/share/net.example.game/data", "/work/game/data",
          "/home/ann/.local/share/net.example.game/data", "/usr/local/share/net.example.game/data",
          "/usr/share/net.example.game/data"}},
        {"XDG folders as given, relative entries ignored",
         [](DataFolderSearch& s) {
             s.xdgDataHome = "/x/home";
             // Splits at the colons into /a, rel/b, an empty entry and /c/; only the two absolute
             // ones stay, and they replace the /usr/local/share and /usr/share defaults.
             s.xdgDataDirs = "/a:rel/b::/c/";
         },
         {"/opt/trail/share/net.example.game/data", "/x/home/net.example.game/data",
          "/a/net.example.game/data", "/c/net.example.game/data"}},
        {"a relative XDG_DATA_HOME falls back to the home folder",
         [](DataFolderSearch& s) {
             s.xdgDataHome = "relative";
             s.xdgDataDirs = "/a";
         },
         {"/opt/trail/share/net.example.game/data", "/home/ann/.local/share/net.example.game/data",
          "/a/net.example.game/data"}},
        {"an id that would climb out of share/ becomes a plain name",
         [](DataFolderSearch& s) {
             s.packageId = "../../etc";
             s.xdgDataDirs = "/a";
         },
         {"/opt/trail/share/quiz/data", "/home/ann/.local/share/quiz/data", "/a/quiz/data"}},
        {"unknown program: only the XDG folders",
         [](DataFolderSearch& s) {
             // With no program path there is neither a share folder beside it nor a way to tell
             // that it runs from the build tree, so the source data drops out too.
             s.executable.clear();
             s.xdgDataDirs = "/a";
         },
         {"/home/ann/.local/share/net.example.game/data", "/a/net.example.game/data"}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so one adjustment cannot leak into the next.
        DataFolderSearch s = Installed();
        c.adjust(s);
        EXPECT_EQ(pf::fs::DataFolderCandidates(s), c.expected) << c.name;
    }
}

// A real folder tree: an installed prefix, a build tree with its source data and an XDG system folder.
class DataLookupTree : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's tree.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quiz-data-lookup-" + std::to_string(::getpid()));
    // SetUp leaves the executable empty; each test sets it to choose between the installed and the
    // build-tree program.
    DataFolderSearch search;

    void SetUp() override {
        std::filesystem::remove_all(root);
        search.packageId = "net.example.game";
        search.buildFolder = root / "build";
        search.buildDataFolder = root / "src" / "data";
        search.home = (root / "home").string();
        // Set explicitly so that the default system folders, and whatever this machine has in
        // them, stay out of the search.
        search.xdgDataDirs = (root / "usr" / "share").string();
        Touch(root / "prefix" / "bin" / "quiz");
        Touch(root / "build" / "src" / "app" / "quiz");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    static void Touch(const std::filesystem::path& file) {
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a search looks for it.
        std::ofstream(file) << "{}";
    }
    // The settings.json is what makes a folder count as game data; the folder alone is not enough.
    void Pack(const std::filesystem::path& folder) { Touch(folder / "settings.json"); }
};

TEST_F(DataLookupTree, InstalledProgramPrefersItsOwnShareFolder) {
    Pack(root / "prefix" / "share" / "net.example.game" / "data");
    Pack(root / "usr" / "share" / "net.example.game" / "data");
    Pack(search.buildDataFolder);
    search.executable = root / "prefix" / "bin" / "quiz";
    EXPECT_EQ(pf::fs::FindDataFolder(search), root / "prefix" / "share" / "net.example.game" / "data");
}

TEST_F(DataLookupTree, BuildTreeProgramPlaysTheSourceDataEvenWithTheGameInstalled) {
    Pack(root / "usr" / "share" / "net.example.game" / "data");
    Pack(search.buildDataFolder);
    search.executable = root / "build" / "src" / "app" / "quiz";
    // The first candidate, build/src/share, does not exist here, so the search moves on to the
    // source data, which comes before the system folder.
    EXPECT_EQ(pf::fs::FindDataFolder(search), search.buildDataFolder);
}

TEST_F(DataLookupTree, FolderWithoutSettingsIsPassedOver) {
    // A leftover, half-removed user install must not hide the system one.
    std::filesystem::create_directories(root / "home" / ".local" / "share" / "net.example.game" / "data" /
                                        "ui");
    Pack(root / "usr" / "share" / "net.example.game" / "data");
    search.executable = root / "prefix" / "bin" / "quiz";
    EXPECT_EQ(pf::fs::FindDataFolder(search), root / "usr" / "share" / "net.example.game" / "data");
}

TEST_F(DataLookupTree, NothingFoundListsEveryPlaceTried) {
    Pack(search.buildDataFolder);  // not a candidate: the program is not inside the build tree
    search.executable = root / "prefix" / "bin" / "quiz";
    Paths tried;
    EXPECT_EQ(pf::fs::FindDataFolder(search, &tried), std::nullopt);
    // The list keeps the search order and includes folders that do not exist.
    EXPECT_EQ(tried, (Paths{root / "prefix" / "share" / "net.example.game" / "data",
                            root / "home" / ".local" / "share" / "net.example.game" / "data",
                            root / "usr" / "share" / "net.example.game" / "data"}));
}

}  // namespace
