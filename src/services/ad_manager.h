#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/component.h"
#include "services/rewarded_ad_service.h"

enum class RewardedLoadState {
    LOADING = 0,
    LOADED = 1,
    NOT_LOADED = 2,
};

// Whom to pay when a video earns its reward: reward type and amount as the service reports them.
using RewardedActionDelegate = std::function<void(const std::string& type, double amount)>;

// The one application-wide owner of the shop's rewarded video: keeps one loaded in advance, shows it on
// request and hands the reward to the requester.
class AdManager : public pf::Component {
public:
    static AdManager* Instance;

    std::unique_ptr<RewardedAd> shopRewarded;
    std::string shopRewardedAdUnitId;
    RewardedLoadState shopRewardedLoadState = RewardedLoadState::NOT_LOADED;
    RewardedActionDelegate rewardedActionDelegate;

    // Without a service argument the manager picks one from the settings on its first frame: the local
    // provider ("adProvider" "local", the default), the same failing every load ("failing"), or none
    // ("none": every request shows the no-video popup).
    explicit AdManager(std::unique_ptr<RewardedAdService> service = nullptr, bool useSettings = true);
    ~AdManager() override;

    void Awake() override;
    void Start() override;
    void Update(float dt) override;

    void ShowShopRewardedAd(RewardedActionDelegate delegateFunction);
    RewardedLoadState GetShopRewardedLoadState() const { return shopRewardedLoadState; }
    void LoadShopRewardedAd();
    void SetupShopRewardedAd();

    void HandleShopRewardedAdLoaded(RewardedAd& sender, const RewardedAd::AdEventArgs& args);
    void HandleShopRewardedAdFailedToLoad(RewardedAd& sender, const RewardedAd::AdEventArgs& args);
    void HandleShopRewardedAdOpening(RewardedAd& sender, const RewardedAd::AdEventArgs& args);
    void HandleShopRewardedAdFailedToShow(RewardedAd& sender, const RewardedAd::AdEventArgs& args);
    void HandleShopUserEarnedReward(RewardedAd& sender, const RewardedAd::Reward& reward);
    void HandleShopRewardedAdClosed(RewardedAd& sender, const RewardedAd::AdEventArgs& args);

    RewardedAdService* Service() const { return service_.get(); }

private:
    void ShowAdNotAvailablePopup();
    void RefreshLiveShop();

    std::unique_ptr<RewardedAdService> service_;
    bool useSettings_;
    // Videos replaced by a new load are kept until the frame ends: a notification may be running on one.
    std::vector<std::unique_ptr<RewardedAd>> retired_;
};
