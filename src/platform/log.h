#pragma once

#include <functional>
#include <string_view>

namespace pf {

enum class LogLevel { Info, Warning, Error };

// The platform log: stderr by default ("[warning] message"). Tests may capture it with SetLogSink.
void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

using LogSink = std::function<void(LogLevel, std::string_view)>;
// Replaces the sink (nullptr restores stderr); returns the previous one.
LogSink SetLogSink(LogSink sink);

}  // namespace pf
