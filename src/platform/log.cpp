#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace pf {

namespace {
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void Log(LogLevel level, std::string_view message) {
    std::lock_guard lock(LogMutex());
    if (Sink()) {
        Sink()(level, message);
        return;
    }
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard lock(LogMutex());
    LogSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

}  // namespace pf
