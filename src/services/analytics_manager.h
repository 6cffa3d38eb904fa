#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/component.h"
#include "services/analytics_service.h"

// The one application-wide gateway to the analytics service.
class AnalyticsManager : public pf::Component {
public:
    enum class EventType {
        LEVEL_START,
        LEVEL_FAILED,
        LEVEL_COMPLETED,
        LEVEL_QUIT,
        LEVEL_SUMMARY,
        RATE_POPUP,
        FORCE_UNLOCK,
        OPEN_SHOP,
        SEND_FEEDBACK,
        // A player's report of a wrong question: the feedback event's parameters and "question" (uuid).
        REPORT_QUESTION,
    };

    // An event being built; its parameters keep the order in which they were first set.
    class Event {
    public:
        using ParameterValue = std::variant<std::string, int32_t>;

        explicit Event(EventType eventType) : eventType(eventType) {}

        EventType eventType;
        std::vector<std::pair<std::string, ParameterValue>> parameters;

        void SetEventType(EventType type) { eventType = type; }
        // Adds the parameter, or replaces its value in place.
        void SetParameter(std::string_view key, ParameterValue value);
        void SetParameter(std::string_view key, const char* value) { SetParameter(key, std::string(value)); }
        void SetParameter(std::string_view key, int value) {
            SetParameter(key, ParameterValue(int32_t(value)));
        }
        // The current value; an unknown name gives 0.
        ParameterValue GetParameterValue(std::string_view key) const;
        int32_t GetIntParameter(std::string_view key) const;
        bool HasParameter(std::string_view key) const;
    };

    static AnalyticsManager* Instance;

    // Without a service the manager makes the local one (private folder and the runtime's trace) on Awake.
    explicit AnalyticsManager(std::unique_ptr<AnalyticsService> service = nullptr);
    ~AnalyticsManager() override;
    void Awake() override;

    // Maps the type to the service's name, adds "level_status" for the level-end types (into `e` itself),
    // and sends the parameters in order.
    void LogEvent(Event& e);

    // Logs through the live instance, if any (screens built in tests without the long-lived objects).
    static void Log(Event& e);

    AnalyticsService* Service() const { return service_.get(); }

private:
    std::unique_ptr<AnalyticsService> service_;
};
