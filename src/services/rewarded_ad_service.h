#pragma once

#include <functional>
#include <memory>
#include <string>

// The advertising service behind AdManager: rewarded videos, one object per load. Notifications are
// delivered on the interface thread (a service that reports on its own threads posts them there).
class RewardedAd {
public:
    struct AdEventArgs {
        std::string message;  // reason of a failure, empty otherwise
    };
    struct Reward {
        std::string Type;
        double Amount = 0;
    };
    struct AdRequest {
        std::string testDeviceId;
    };

    virtual ~RewardedAd() = default;

    std::function<void(RewardedAd& sender, const AdEventArgs&)> OnAdLoaded;
    std::function<void(RewardedAd& sender, const AdEventArgs&)> OnAdFailedToLoad;
    std::function<void(RewardedAd& sender, const AdEventArgs&)> OnAdOpening;
    std::function<void(RewardedAd& sender, const AdEventArgs&)> OnAdFailedToShow;
    std::function<void(RewardedAd& sender, const Reward&)> OnUserEarnedReward;
    std::function<void(RewardedAd& sender, const AdEventArgs&)> OnAdClosed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // Called by the owner every frame on the interface thread (services that need no tick ignore it).
    virtual void Tick(double /*now*/) {}
};

class RewardedAdService {
public:
    virtual ~RewardedAdService() = default;
    virtual std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
};
