#pragma once

#include "platform/element.h"

class TopBarController;

// The top bar (110 high, full width) at the top of `parent`: credits, diamonds and the shop button, and
// with `roundMarks` the ten progress marks and three lives of a fixed round. Its ShopController is wired
// by the screen once the shop exists.
TopBarController& BuildTopBar(pf::Element& parent, bool roundMarks);
