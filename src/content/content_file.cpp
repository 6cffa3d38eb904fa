/*
 * Reads regular files and open descriptors into a string under a size limit, and reports failure
 * as a result with one message that names the file and one that does not. Read and ReadPrefix
 * share one path: open, check, size the buffer, read, close. ReadStream enters at the read loop
 * with no size known. That loop counts the bytes that arrive, so the limit holds even where the
 * reported size was wrong.
 */
#include "content/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace content_file {
namespace {

Result Fail(std::string message, std::string reason, int err = 0) {
    return {false, std::move(message), std::move(reason), err};
}

// A capital followed by another capital is kept; otherwise "No such file" becomes "no such file".
std::string Lower(std::string s) {
    if (s.size() > 1 && s[0] >= 'A' && s[0] <= 'Z' && !(s[1] >= 'A' && s[1] <= 'Z'))
        s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
}

Result SysFail(const char* what, const std::string& name, int err) {
    return Fail(std::string(what) + " " + name + ": " + std::strerror(err),
                std::string(what) + ": " + Lower(std::strerror(err)), err);
}

std::string Limit(std::size_t bytes) {
    return bytes >= (1u << 20) && bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                                          : std::to_string(bytes) + " bytes";
}

// Reads until end of file or until more than `maxBytes` arrived (a file that grows while it is read).
Result ReadAll(int fd, std::string& out, std::size_t maxBytes, std::size_t stop, const std::string& name) {
    std::size_t got = 0;
    bool grown = false;
    for (;;) {
        if (got == out.size()) {
            if (got >= stop) break;
            // Usually the size fstat gave is all there is: look for the end with a small step first.
            std::size_t step = grown ? std::max<std::size_t>(out.size(), 4096) : 4096;
            grown = true;
            // Here got < stop, so the new size exceeds got and read is never asked for zero bytes;
            // a return of 0 thus means end of file. An empty buffer grows to 4096, 8192, then
            // 16384.
            out.resize(std::min(stop + 1, out.size() + step));
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            out.clear();
            return SysFail("cannot read", name, err);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got > maxBytes) {
            out.clear();
            return Fail(name + " is larger than " + Limit(maxBytes), "larger than " + Limit(maxBytes));
        }
    }
    out.resize(std::min(got, stop));
    return {};
}

Result ReadFrom(const std::filesystem::path& path, std::string& out, std::size_t maxBytes, std::size_t stop,
                std::size_t extraCapacity) {
    out.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return SysFail("cannot open", path.string(), errno);
    struct stat st {};
    // Asking the descriptor, not the path, ties the checks to the very file that is read, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close may change errno.
        int err = errno;
        ::close(fd);
        return SysFail("cannot stat", path.string(), err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        std::string what = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
        return Fail(path.string() + " is " + what, what);
    }
    std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    // The whole file's size is judged, even when only a prefix is wanted.
    if (size > maxBytes) {
        ::close(fd);
        return Fail(path.string() + " is larger than " + Limit(maxBytes), "larger than " + Limit(maxBytes));
    }
    // A regular file never blocks; clearing the flag keeps reads plain on every system.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const std::size_t expected = std::min(size, stop);
    out.reserve(expected + extraCapacity);
    out.resize(expected);
    Result r = ReadAll(fd, out, maxBytes, stop, path.string());
    ::close(fd);
    // Growth in ReadAll can eat into the reserved room. The content loader parses in place only
    // when the capacity exceeds the size by simdjson's padding.
    if (r && out.capacity() < out.size() + extraCapacity) out.reserve(out.size() + extraCapacity);
    return r;
}

}  // namespace

Result Read(const std::filesystem::path& path, std::string& out, std::size_t maxBytes,
            std::size_t extraCapacity) {
    // Stopping one byte past the limit tells an oversized file from one that just fits: with a
    // limit of 100, 100 bytes pass and a 101st fails.
    return ReadFrom(path, out, maxBytes, maxBytes + 1, extraCapacity);
}

Result ReadPrefix(const std::filesystem::path& path, std::string& out, std::size_t maxBytes,
                  std::size_t prefixBytes) {
    return ReadFrom(path, out, maxBytes, std::min(prefixBytes, maxBytes), 0);
}

Result ReadStream(int fd, std::string& out, std::size_t maxBytes, const std::string& name) {
    out.clear();
    return ReadAll(fd, out, maxBytes, maxBytes + 1, name);
}

}  // namespace content_file
