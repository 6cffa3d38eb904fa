#pragma once

#include "platform/element.h"

class ReportButton;

namespace ui_kit {

// The small "REPORT" button (element "ReportButton") with its controller; hidden until set up.
ReportButton& AddReportButton(pf::Element& parent, pf::Vec2 position, pf::Vec2 size);

}  // namespace ui_kit
