// The headless path: a virtual clock, a script, and offscreen screenshots when SDL2 is there.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/app.h"
#include "backend/headless/headless_backend.h"
#include "backend/headless/script_driver.h"
#include "platform/fs.h"
#include "platform/platform.h"
#include "platform/random.h"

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
    // The clock is virtual here, so a script replays the same game only if the shuffles and the keyboard
    // letters, seeded from the millisecond clock, repeat as well.
    pf::SetClockSeedForTests(1);
    pf::HeadlessBackend backend;
    runtime.SetAudio(backend.GetAudio());
    runtime.SetTextMetrics(backend.GetTextMetrics());
    try {
        runtime.LoadSceneNow(screen);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quiz: cannot open the screen %s: %s\n", screen.c_str(), e.what());
        return 3;
    }
    pf::ScriptDriver::Options opts;
    opts.interactive = *args.script == "-";
    opts.scriptName = opts.interactive ? "<stdin>" : *args.script;
#ifdef QUIZ_HAVE_SDL
    OffscreenShooter shooter;
    opts.screenshot = [&](const std::filesystem::path& f, std::string* e) {
        return shooter.Shoot(runtime, f, e);
    };
#endif
    pf::ScriptDriver driver(runtime, opts);
    int code;
    if (opts.interactive) {
        code = driver.Run(std::cin, std::cout, std::cerr);
    } else {
        std::ifstream in(*args.script);
        if (!in) {
            std::fprintf(stderr, "quiz: cannot read the script %s: %s\n", args.script->c_str(),
                         std::strerror(errno));
            return 2;
        }
        code = driver.Run(in, std::cout, std::cerr);
    }
    if (code == 0 && args.screenshot) {
        std::string error;
        if (!opts.screenshot) {
            std::fprintf(stderr, "quiz: --screenshot needs the SDL2 back end, which this build lacks\n");
            return 2;
        }
        if (!opts.screenshot(*args.screenshot, &error) || !pf::CheckPngFile(*args.screenshot, &error)) {
            std::fprintf(stderr, "quiz: screenshot %s: %s\n", args.screenshot->c_str(), error.c_str());
            return 2;
        }
    }
    return code;
}
