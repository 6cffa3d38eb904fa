#include "services/store_links.h"

#include <memory>

#include "platform/component.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/settings.h"
#include "ui/popup_interface_controller.h"

namespace store_links {

std::string AppDetails() { return "market://details?id=" + pf::CurrentSettings().packageId; }

std::string PublisherSearch() {
    std::string name = pf::CurrentSettings().publisherStoreName;
    for (char& c : name)
        if (c == ' ') c = '+';
    return "market://search?q=pub:" + name;
}

std::string UrlEncode(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string FeedbackMail() {
    const pf::Settings& s = pf::CurrentSettings();
    return "mailto:" + s.contactAddress + "?subject=Feedback:%20" + UrlEncode(s.gameTitle);
}

namespace {

// An opener may learn about a failure only when its helper exits; a few seconds is plenty.
constexpr double kWatchSeconds = 10;

pf::Sequence WatchLink(PopupInterfaceController* popup, std::shared_ptr<const pf::LinkResult> result) {
    double waited = 0;
    while (result->IsPending() && waited < kWatchSeconds) {
        co_await pf::Wait(0.1);
        waited += 0.1;
    }
    if (!result->IsFailed()) co_return;
    popup->SetupContent(std::string(kNothingOpenedText));
    // White text needs a darker window than the default red to read.
    popup->SetWindowColor(pf::Color::Rgb8(0x2b, 0x10, 0x55));
    popup->SetOverlayColor({0, 0, 0, 0.3f});
    popup->SetupActionButton1("OK", [popup] { popup->Close(); });
    popup->Show();
}

}  // namespace

void Open(pf::Component& owner, const std::string& url) {
    std::shared_ptr<const pf::LinkResult> result = owner.GetRuntime().OpenLink(url);
    if (!result || result->state.load() == pf::LinkResult::Opened) return;
    // The watch runs on the screen's popup controller: the caller may be a popup's content, which the
    // message replaces.
    auto* popup = owner.GetScene().Find<PopupInterfaceController>();
    if (popup) popup->StartSequence(WatchLink(popup, std::move(result)));
}

}  // namespace store_links
