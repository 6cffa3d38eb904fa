#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/rewarded_ad_service.h"

namespace pf {
class Runtime;
}

// Our own stand-in for an advertising network. A load is worked on a worker thread and becomes ready
// `loadDelay` seconds (interface clock) after it was asked for; its notification comes through the
// runtime's main-thread queue. Showing puts a full-screen panel with a short countdown on the current
// screen; at the end the reward is earned and the video closes. Its close button ends it early, unpaid.
class LocalRewardedAdService : public RewardedAdService {
public:
    enum class Mode { Works, LoadFails };

    struct Options {
        Mode mode = Mode::Works;
        double loadDelay = 1.0;     // seconds from the request to the loaded notification
        double videoSeconds = 3.0;  // countdown of the shown video
        std::string rewardType = "coins";
        double rewardAmount = 10;  // what the network reports; the shop pays its own fixed amounts
    };

    LocalRewardedAdService(pf::Runtime& runtime, Options options);
    ~LocalRewardedAdService() override;

    std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;

    const Options& GetOptions() const { return options_; }

private:
    pf::Runtime& runtime_;
    Options options_;
};
