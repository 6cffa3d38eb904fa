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

std::shared_ptr<const LinkResult> XdgLinkOpener::Open(std::string_view url) {
    auto result = std::make_shared<LinkResult>();
    if (!IsOpenableUrl(url)) {
        LogWarning("refusing to open the link \"" + std::string(url) + "\"");
        result->state = LinkResult::Failed;
        return result;
    }
    std::string program = "xdg-open", arg(url);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        LogWarning("cannot start xdg-open for " + arg + ": " + std::strerror(rc));
        result->state = LinkResult::Failed;
        return result;
    }
    // Reap it in the background so no zombie is left; its exit status tells whether anything took the link.
    std::thread([pid, result] {
        int status = 0;
        bool ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        result->state = ok ? LinkResult::Opened : LinkResult::Failed;
    }).detach();
    return result;
}

}  // namespace pf
