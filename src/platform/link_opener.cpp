#include "platform/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/log.h"

extern char** environ;

namespace pf {

bool IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.front() == '-') return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

void XdgLinkOpener::Open(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        LogWarning("refusing to open the link \"" + std::string(url) + "\"");
        return;
    }
    std::string program = "xdg-open", arg(url);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        LogWarning("cannot start xdg-open for " + arg + ": " + std::strerror(rc));
        return;
    }
    // Reap it in the background so no zombie is left.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace pf
