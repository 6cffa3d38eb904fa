#pragma once

#include "platform/element.h"

class TopBarController;
class ShopController;

// The top bar (110 high, full width) at the top of `parent`: credits, diamonds and the shop button, and
// with `roundMarks` the ten progress marks and three lives of a fixed round. The screen connects its shop
// once the shop exists.
TopBarController& BuildTopBar(pf::Element& parent, bool roundMarks);
// The bar's shop button opens `shop` (never after the shop is gone).
void ConnectShop(TopBarController& topBar, ShopController& shop);
