#include "screens/ui/report_action.h"

#include "screens/ui/ui_kit.h"
#include "services/report_button.h"

namespace ui_kit {

ReportButton& AddReportButton(pf::Element& parent, pf::Vec2 position, pf::Vec2 size) {
    pf::Button& button =
        AddButton(parent, "ReportButton", "REPORT", position, size, kButtonSecondary, kSmall);
    auto& report = button.GetElement().AddComponent<ReportButton>();
    button.OnClick.AddListener(report, [&report] { report.OnClick(); });
    DefineHouseStates(button.GetElement());
    button.GetElement().Hide();
    return report;
}

}  // namespace ui_kit
