#pragma once

#include "platform/element.h"

class ShopController;

// The shop panel, full screen, hidden, with states "fade-in" and "fade-out": the two video offers in the
// AdsGroup and a close button.
ShopController& BuildShopPanel(pf::Element& parent);
