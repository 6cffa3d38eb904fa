#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folders of src/, lowest first. A file may include its own folder and the folders below it, never one
// above. The game folders follow the subsystems they build on: the content and progress records, then the
// interface services (popups, sound, top bar) and the rewards and analytics services every screen panel
// uses, then the round, the question kinds it hands questions to, the result panels, the level choice and
// the menus. The screens assemble the game code; the app chooses a back end and runs it.
const std::map<std::string, int>& Layers() {
    static const std::map<std::string, int> layers = {
        {"platform", 0}, {"common", 1},   {"content", 2},   {"progress", 3}, {"ui", 4},
        {"services", 5}, {"round", 6},    {"questions", 7}, {"results", 8},  {"levels", 9},
        {"menus", 10},   {"screens", 11}, {"app", 13},
    };
    return layers;
}
// Back ends implement the platform's interfaces; only the app chooses one.
constexpr int kBackend = 12;

struct Include {
    std::string file;
    int line;
    std::string target;
};

std::vector<Include> ReadIncludes(const fs::path& src) {
    std::vector<Include> out;
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(entry.path());
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            std::smatch m;
            if (!std::regex_search(text, m, include)) continue;
            // Quoted includes are project paths; of the system ones only SDL matters here.
            if (m[1] == "<" && m[2].str().rfind("SDL", 0) != 0) continue;
            out.push_back(
                {fs::relative(entry.path(), src).generic_string(), n, (m[1] == "<" ? "<" : "") + m[2].str()});
        }
    }
    return out;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find('/')); }

int LayerOf(const std::string& folder) {
    if (folder == "backend") return kBackend;
    auto it = Layers().find(folder);
    return it == Layers().end() ? -1 : it->second;
}

TEST(IncludeGraph, EveryFolderIncludesOnlyTheLayersBelowIt) {
    const fs::path src = fs::path(QUIZ_TEST_DIR).parent_path() / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::vector<Include> includes = ReadIncludes(src);
    ASSERT_GT(includes.size(), 100u) << "the source tree was not read";

    std::ostringstream problems;
    for (const fs::directory_entry& d : fs::directory_iterator(src))
        if (d.is_directory() && LayerOf(d.path().filename().string()) < 0)
            problems << "src/" << d.path().filename().string()
                     << ": a folder with no place in the layer table\n";
    for (const Include& inc : includes) {
        const std::string from = FolderOf(inc.file);
        const int fromLayer = LayerOf(from);
        const std::string where = "src/" + inc.file + ":" + std::to_string(inc.line) + ": ";
        if (inc.target[0] == '<') {
            if (inc.file.rfind("backend/sdl/", 0) != 0)
                problems << where << "only the SDL back end includes " << inc.target << ">\n";
            continue;
        }
        if (inc.target.find('/') == std::string::npos) continue;  // a header beside the file
        const std::string to = FolderOf(inc.target);
        const int toLayer = LayerOf(to);
        if (toLayer < 0) continue;  // a library's own header (gtest, simdjson)
        if (from == to) continue;
        const bool backendForApp = to == "backend" && from == "app";
        const bool platformForBackend = from == "backend" && to == "platform";
        if (from == "backend" ? !platformForBackend
                              : (to == "backend" ? !backendForApp : toLayer > fromLayer))
            problems << where << from << " includes " << inc.target << " from a layer above it\n";
    }
    EXPECT_EQ(problems.str(), "");
}

// The reader itself: a made-up tree with one include upward and one SDL header in game code.
TEST(IncludeGraph, TheReaderFindsAnUpwardIncludeAndSdlInGameCode) {
    const fs::path root = fs::temp_directory_path() / ("quiz-layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "round");
    std::ofstream(root / "round" / "a.cpp")
        << "#include \"round/a.h\"\n  #  include \"menus/x.h\"\n#include <SDL.h>\n"
           "#include <vector>\n";
    const std::vector<Include> includes = ReadIncludes(root);
    fs::remove_all(root);
    ASSERT_EQ(includes.size(), 3u);
    EXPECT_EQ(includes[1].target, "menus/x.h");
    EXPECT_EQ(includes[1].line, 2);
    EXPECT_EQ(includes[2].target, "<SDL.h");
    EXPECT_GT(LayerOf(FolderOf(includes[1].target)), LayerOf(FolderOf(includes[1].file)));
}

}  // namespace
