#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Reading the files of a content pack (and other files a player or author hands us) without trusting
// them: only regular files are read (a FIFO, a device or a folder is refused without blocking), and only up
// to a size limit, so a file linked to /dev/zero or grown without end cannot take all memory.
namespace content_file {

inline constexpr std::size_t kMaxJsonBytes = 64u << 20;     // the shipped pack is 176 kB
inline constexpr std::size_t kMaxPictureBytes = 16u << 20;  // a 512 x 512 JPEG is under 100 kB
inline constexpr std::size_t kMaxProgressBytes = 64u << 20;

struct Result {
    bool ok = true;
    std::string error;   // "cannot open PATH: reason", "PATH is not a regular file", ...
    std::string reason;  // the same without the path: "no such file or directory", "not a regular file"
    int sysError = 0;    // errno of a failed system call, else 0
    explicit operator bool() const { return ok; }
};

// Whole file into `out`, with `extraCapacity` spare bytes reserved past the end (a JSON parser's padding).
Result Read(const std::filesystem::path& path, std::string& out, std::size_t maxBytes,
            std::size_t extraCapacity = 0);

// The same checks, but reads only the first `prefixBytes` (fewer when the file is shorter).
Result ReadPrefix(const std::filesystem::path& path, std::string& out, std::size_t maxBytes,
                  std::size_t prefixBytes);

// Standard input (or any descriptor) up to `maxBytes`; fails beyond it.
Result ReadStream(int fd, std::string& out, std::size_t maxBytes, const std::string& name);

}  // namespace content_file
