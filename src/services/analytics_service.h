#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The analytics service behind AnalyticsManager: named events with string or 64-bit integer parameters.
class AnalyticsService {
public:
    enum class DependencyStatus { Available, Unavailable };
    struct Parameter {
        std::string name;
        std::variant<std::string, int64_t> value;
    };

    virtual ~AnalyticsService() = default;
    // Checks what the service needs; `done` may run on another thread.
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual std::string_view LevelStartEventName() const = 0;
    virtual std::string_view LevelEndEventName() const = 0;
    virtual void LogEvent(std::string_view name, const std::vector<Parameter>& parameters) = 0;
};
