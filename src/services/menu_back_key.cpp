#include "services/menu_back_key.h"

#include "platform/component.h"
#include "platform/scene.h"
#include "services/settings_panel_controller.h"
#include "services/shop_controller.h"
#include "ui/popup_interface_controller.h"

namespace menu_back_key {

bool IsFree(const pf::Component& panel) {
    pf::Scene& scene = panel.GetScene();
    if (auto* popup = scene.Find<PopupInterfaceController>())
        if (popup->IsOpen() || popup->IsClosing()) return false;
    if (auto* shop = scene.Find<ShopController>())
        if (shop->IsShown()) return false;
    if (auto* settings = scene.Find<SettingsPanelController>())
        if (settings->isOpen) return false;
    return true;
}

}  // namespace menu_back_key
