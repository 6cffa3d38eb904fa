#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pf::fs {

// What the search for the read-only data folder starts from: the program's own place, the build it came
// from, and the XDG variables as the environment gives them (empty when unset).
struct DataFolderSearch {
    std::filesystem::path executable;       // the running program, links resolved; empty if unknown
    std::string packageId;                  // names share/<id>/data
    std::filesystem::path buildFolder;      // the build tree the program was built in
    std::filesystem::path buildDataFolder;  // the data folder that build uses (the source tree's data/)
    std::string xdgDataHome, xdgDataDirs, home;

    // Fills the fields from /proc/self/exe (or argv0) and the environment.
    static DataFolderSearch FromEnvironment(std::string packageId, std::filesystem::path buildFolder,
                                            std::filesystem::path buildDataFolder, const char* argv0);
};

// The places a data folder may be, in order: <program folder>/../share/<id>/data (an installed game), the
// build's data folder when the program lies inside its build tree, $XDG_DATA_HOME/<id>/data (default
// ~/.local/share), then <dir>/<id>/data for each folder of $XDG_DATA_DIRS (default /usr/local/share and
// /usr/share). Relative XDG entries are ignored, as the XDG rules ask.
std::vector<std::filesystem::path> DataFolderCandidates(const DataFolderSearch& search);

// The first candidate that holds a settings.json; nullopt when none does. `tried` receives every candidate.
std::optional<std::filesystem::path> FindDataFolder(const DataFolderSearch& search,
                                                    std::vector<std::filesystem::path>* tried = nullptr);

}  // namespace pf::fs
