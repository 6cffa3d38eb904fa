#include "platform/data_lookup.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "platform/fs.h"

namespace pf::fs {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The id becomes one folder name; anything that could climb out of share/ falls back to a plain name.
std::string SafeId(const std::string& id) {
    if (id.empty() || !IsSafeRelativePath(id) || id.find_first_of("/\\") != std::string::npos || id == ".")
        return "quiz";
    return id;
}

}  // namespace

DataFolderSearch DataFolderSearch::FromEnvironment(std::string packageId, std::filesystem::path buildFolder,
                                                   std::filesystem::path buildDataFolder, const char* argv0) {
    DataFolderSearch s;
    std::error_code ec;
    s.executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0 && std::string_view(argv0).find('/') != std::string_view::npos)
        s.executable = std::filesystem::weakly_canonical(std::filesystem::absolute(argv0, ec), ec);
    if (ec) s.executable.clear();
    s.packageId = std::move(packageId);
    s.buildFolder = std::move(buildFolder);
    s.buildDataFolder = std::move(buildDataFolder);
    s.xdgDataHome = Env("XDG_DATA_HOME");
    s.xdgDataDirs = Env("XDG_DATA_DIRS");
    s.home = Env("HOME");
    return s;
}

std::vector<std::filesystem::path> DataFolderCandidates(const DataFolderSearch& s) {
    namespace sfs = std::filesystem;
    const std::string id = SafeId(s.packageId);
    std::vector<sfs::path> out;
    if (!s.executable.empty() && s.executable.is_absolute())
        out.push_back((s.executable.parent_path() / ".." / "share" / id / "data").lexically_normal());
    // Only a program still inside its build tree plays the source data; a copied or installed one does not.
    if (!s.executable.empty() && !s.buildFolder.empty() && !s.buildDataFolder.empty() &&
        IsInsideFolder(s.buildFolder, s.executable))
        out.push_back(s.buildDataFolder);
    if (!s.xdgDataHome.empty() && s.xdgDataHome.front() == '/')
        out.push_back(sfs::path(s.xdgDataHome) / id / "data");
    else if (!s.home.empty())
        out.push_back(sfs::path(s.home) / ".local" / "share" / id / "data");
    std::string dirs = s.xdgDataDirs.empty() ? "/usr/local/share/:/usr/share/" : s.xdgDataDirs;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/') out.push_back(sfs::path(dir) / id / "data");
        start = end + 1;
    }
    return out;
}

std::optional<std::filesystem::path> FindDataFolder(const DataFolderSearch& search,
                                                    std::vector<std::filesystem::path>* tried) {
    auto candidates = DataFolderCandidates(search);
    if (tried) *tried = candidates;
    for (auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(c / "settings.json", ec)) return c;
    }
    return std::nullopt;
}

}  // namespace pf::fs
