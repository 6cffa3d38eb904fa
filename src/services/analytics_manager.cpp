#include "services/analytics_manager.h"

#include "platform/fs.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "services/local_analytics_service.h"

AnalyticsManager* AnalyticsManager::Instance = nullptr;

void AnalyticsManager::Event::SetParameter(std::string_view key, ParameterValue value) {
    for (auto& [name, v] : parameters) {
        if (name == key) {
            v = std::move(value);
            return;
        }
    }
    parameters.emplace_back(std::string(key), std::move(value));
}

AnalyticsManager::Event::ParameterValue AnalyticsManager::Event::GetParameterValue(
    std::string_view key) const {
    for (const auto& [name, v] : parameters)
        if (name == key) return v;
    return int32_t{0};
}

int32_t AnalyticsManager::Event::GetIntParameter(std::string_view key) const {
    ParameterValue v = GetParameterValue(key);
    if (const int32_t* n = std::get_if<int32_t>(&v)) return *n;
    return 0;
}

bool AnalyticsManager::Event::HasParameter(std::string_view key) const {
    for (const auto& [name, v] : parameters)
        if (name == key) return true;
    return false;
}

AnalyticsManager::AnalyticsManager(std::unique_ptr<AnalyticsService> service)
    : service_(std::move(service)) {}

AnalyticsManager::~AnalyticsManager() { pf::ReleaseInstance(Instance, this); }

void AnalyticsManager::Awake() {
    if (!pf::ClaimInstance(Instance, this)) return;
    if (!service_)
        service_ = std::make_unique<LocalAnalyticsService>(pf::fs::PrivateFolder(), &GetRuntime().GetTrace());
    // Whatever the check reports, collection goes on; the service is thread-safe for this call.
    AnalyticsService* service = service_.get();
    service_->CheckDependencies(
        [service](AnalyticsService::DependencyStatus) { service->SetCollectionEnabled(true); });
}

void AnalyticsManager::LogEvent(Event& e) {
    if (!service_) return;
    std::string_view name;
    const char* status = nullptr;
    switch (e.eventType) {
        case EventType::LEVEL_START:
            name = service_->LevelStartEventName();
            break;
        case EventType::LEVEL_FAILED:
            name = service_->LevelEndEventName();
            status = "FAILED";
            break;
        case EventType::LEVEL_COMPLETED:
            name = service_->LevelEndEventName();
            status = "COMPLETED";
            break;
        case EventType::LEVEL_QUIT:
            name = service_->LevelEndEventName();
            status = "QUIT";
            break;
        case EventType::LEVEL_SUMMARY:
            name = "level_summary";
            break;
        case EventType::RATE_POPUP:
            name = "rate_popup";
            break;
        case EventType::FORCE_UNLOCK:
            name = "force_unlock";
            break;
        case EventType::OPEN_SHOP:
            name = "open_shop";
            break;
        case EventType::SEND_FEEDBACK:
            name = "send_feedback";
            break;
        case EventType::REPORT_QUESTION:
            name = "report_question";
            break;
    }
    if (status) e.SetParameter("level_status", std::string(status));

    std::vector<AnalyticsService::Parameter> parameters;
    parameters.reserve(e.parameters.size());
    for (const auto& [key, value] : e.parameters) {
        if (const std::string* text = std::get_if<std::string>(&value))
            parameters.push_back({key, *text});
        else
            parameters.push_back({key, static_cast<int64_t>(std::get<int32_t>(value))});
    }
    service_->LogEvent(name, parameters);
}

void AnalyticsManager::Log(Event& e) {
    if (Instance && !Instance->IsDestroyed()) Instance->LogEvent(e);
}
