#include "menus/main_menu_animations_controller.h"

pf::Sequence MainMenuAnimationsController::ShowButtons() {
    ShopButtonContainer->Show();
    PlayContainer->Play("play-show");
    co_await pf::Wait(0.2);
    RateMoreContainer->Play("rate-more-show");
    ShopButtonContainer->Play("shop-show");
    co_await pf::Wait(0.5);
}

pf::Sequence MainMenuAnimationsController::HideButtons() {
    PlayContainer->Play("play-hide");
    co_await pf::Wait(0.2);
    RateMoreContainer->Play("rate-more-hide");
    ShopButtonContainer->Play("shop-hide");
    co_await pf::Wait(0.8);
}

void BackgroundController::MoveLeft() {
    BackgroundImage->Play("move-left");
    BackgroundStatueImage->Play("move-left-statue");
}

void BackgroundController::MoveRight() {
    BackgroundImage->Play("move-right");
    BackgroundStatueImage->Play("move-right-statue");
}
