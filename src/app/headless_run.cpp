// The headless path: a virtual clock, a script, and offscreen screenshots when SDL2 is there.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/app.h"
#include "backend/headless/headless_backend.h"
#include "backend/headless/script_driver.h"
#include "platform/fs.h"
#include "platform/platform.h"

#ifdef QUIZ_HAVE_SDL
#include "backend/sdl/sdl_backend.h"
#endif

namespace {

#ifdef QUIZ_HAVE_SDL
// Renders the runtime's current frame offscreen (one SDL back end, created on first use).
class OffscreenShooter {
public:
    bool Shoot(pf::Runtime& runtime, const std::filesystem::path& file, std::string* error) {
        if (!backend_) {
            pf::BackendOptions o;
            o.offscreen = true;
            o.dataDir = pf::fs::DataFolder();
            backend_ = pf::CreateSdlBackend(o);
            if (!backend_ || !backend_->CreateWindow(error)) {
                backend_.reset();
                return false;
            }
        }
        // Lay the texts out with the real font for the picture, then go back to the headless metrics so the
        // run itself stays the same with or without screenshots.
        const pf::TextMetrics* headless = &runtime.GetTextMetrics();
        runtime.SetTextMetrics(backend_->GetTextMetrics());
        runtime.UpdateLayout();
        backend_->Render(runtime);
        runtime.SetTextMetrics(headless);
        runtime.UpdateLayout();
        return backend_->SaveScreenshot(file, error);
    }

private:
    std::unique_ptr<pf::Backend> backend_;
};
#endif

}  // namespace

int RunHeadless(const Args& args, pf::Runtime& runtime, const std::string& screen) {
    pf::HeadlessBackend backend;
    runtime.SetAudio(backend.GetAudio());
    runtime.SetTextMetrics(backend.GetTextMetrics());
    pf::ScriptDriver::Options opts;
#ifdef QUIZ_HAVE_SDL
    OffscreenShooter shooter;
    opts.screenshot = [&](const std::filesystem::path& f, std::string* e) {
        return shooter.Shoot(runtime, f, e);
    };
#endif
    return PlayScript(args, runtime, screen, std::move(opts));
}
