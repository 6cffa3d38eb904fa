// quiz: the game. Windowed with SDL2, or headless from a script for tests and bug reports.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "backend/headless/headless_backend.h"
#include "backend/headless/script_driver.h"
#include "content/game_content.h"
#include "platform/data_lookup.h"
#include "platform/fs.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "screens/sample/sample_scene.h"
#include "screens/screens.h"

#ifdef QUIZ_HAVE_SDL
#include "backend/sdl/sdl_backend.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: quiz [--headless --script FILE|-] [--trace FILE] [--data DIR] [--save-dir DIR] [--fresh-save]\n"
    "            [--screen NAME] [--level ID] [--screenshot FILE]\n"
    "  --headless         no window; a virtual clock in 1/60 s frames (needs --script)\n"
    "  --script FILE|-    play the lines of FILE (or of standard input, answered line by line)\n"
    "  --trace FILE       write what happens (sounds, animations, screens, ...) as JSON lines\n"
    "  --data DIR         the content folder (default: ../share/<package id>/data beside the program,\n"
    "                     the build's data folder, then the XDG data folders)\n"
    "  --save-dir DIR     the folder of the progress file (default: $XDG_DATA_HOME/<package id>/)\n"
    "  --fresh-save       empty the save folder first\n"
    "  --screen NAME      the screen to start on (default: MenuScene)\n"
    "  --level ID         start straight into a level\n"
    "  --screenshot FILE  render the screen offscreen after one second (or after the script), write a PNG\n";

struct Args {
    bool headless = false;
    std::optional<std::string> script, trace, data, saveDir, screen, level, screenshot;
    bool freshSave = false;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "quiz: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Returns an exit code when the command line is unusable.
std::optional<int> ParseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::optional<std::string>& slot) -> bool {
            if (i + 1 >= argc) return false;
            slot = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--headless")
            a.headless = true;
        else if (arg == "--fresh-save")
            a.freshSave = true;
        else if (arg == "--script")
            ok = value(a.script);
        else if (arg == "--trace")
            ok = value(a.trace);
        else if (arg == "--data")
            ok = value(a.data);
        else if (arg == "--save-dir")
            ok = value(a.saveDir);
        else if (arg == "--screen")
            ok = value(a.screen);
        else if (arg == "--level")
            ok = value(a.level);
        else if (arg == "--screenshot")
            ok = value(a.screenshot);
        else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else
            return UsageError("unknown option " + arg);
        if (!ok) return UsageError(arg + " needs a value");
    }
    if (a.headless && !a.script)
        return UsageError("--headless needs --script FILE (or - for standard input)");
    return std::nullopt;
}

// Empties the save folder. The game only ever writes plain files there, so a folder that holds other folders,
// or that is the root, the home folder or the working folder (or above them), is refused, not emptied.
bool EmptySaveFolder(const std::filesystem::path& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path abs = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    if (ec) {
        error = "cannot resolve " + dir.string() + ": " + ec.message();
        return false;
    }
    auto isAncestorOf = [&](const fs::path& p) {
        std::error_code e2;
        fs::path c = fs::weakly_canonical(p, e2);
        if (e2) return false;
        auto rel = c.lexically_relative(abs);
        return !rel.empty() && *rel.begin() != "..";
    };
    const char* home = std::getenv("HOME");
    if (abs == abs.root_path() || (home && *home && isAncestorOf(home)) || isAncestorOf(fs::current_path(ec))) {
        error = "refusing to empty " + dir.string() + " (the root, home or working folder, or above one of them)";
        return false;
    }
    if (!fs::exists(fs::symlink_status(abs, ec))) return true;
    if (!fs::is_directory(fs::symlink_status(abs, ec))) {
        error = dir.string() + " is not a folder";
        return false;
    }
    std::vector<fs::path> entries;
    for (auto& entry : fs::directory_iterator(abs, ec)) {
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
            error = "refusing to empty " + dir.string() + ": it holds the folder " + entry.path().filename().string() +
                    ", and the game never writes folders there";
            return false;
        }
        entries.push_back(entry.path());
    }
    if (ec) {
        error = "cannot read " + dir.string() + ": " + ec.message();
        return false;
    }
    for (auto& p : entries) {
        fs::remove(p, ec);  // a symlink is removed itself, never followed
        if (ec) {
            error = "cannot remove " + p.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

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

#ifdef QUIZ_HAVE_SDL
constexpr bool kHaveWindow = true;
#else
constexpr bool kHaveWindow = false;
#endif

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (auto code = ParseArgs(argc, argv, args)) return *code;

    std::filesystem::path data;
    if (args.data) {
        data = *args.data;
    } else {
        std::vector<std::filesystem::path> tried;
        auto found = pf::fs::FindDataFolder(pf::fs::DataFolderSearch::FromEnvironment(
                                                QUIZ_PACKAGE_ID, QUIZ_BUILD_DIR, QUIZ_DATA_DIR, argv[0]),
                                            &tried);
        if (!found) {
            std::string places;
            for (auto& p : tried) places += "\n  " + p.string();
            std::fprintf(stderr, "quiz: no data folder found (give it with --data DIR); looked in:%s\n",
                         places.c_str());
            return 2;
        }
        data = *found;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(data, ec)) {
        std::fprintf(stderr, "quiz: the data folder %s does not exist (give it with --data DIR)\n",
                     data.c_str());
        return 2;
    }
    pf::fs::SetDataFolder(data);
    if (args.saveDir) pf::fs::SetPrivateFolder(*args.saveDir);
    if (args.freshSave) {
        std::string error;
        if (!EmptySaveFolder(pf::fs::PrivateFolder(), error)) {
            std::fprintf(stderr, "quiz: --fresh-save: %s\n", error.c_str());
            return 2;
        }
    }

    // A broken pack stops the start here with the file, line and column, instead of a menu with nothing to
    // play. The data owner loads it again on its first frame; the nine files take well under a millisecond.
    std::optional<std::string> contentError;
    {
        GameContent probe;
        probe.dataFolder = data;
        if (!probe.LoadContent())
            contentError = "The quiz content cannot be loaded: " +
                           (probe.loadError ? probe.loadError->ToString() : std::string("unknown error"));
    }
    if (contentError && (args.headless || !kHaveWindow)) {
        std::fprintf(stderr, "quiz: %s\n", contentError->c_str());
        return 2;
    }

    pf::ScreenRegistry registry;
    RegisterScreens(registry);
    std::string screen = args.screen.value_or("MenuScene");
    if (!args.screen && !registry.Has(screen)) screen = kSampleSceneName;
    if (args.level) {
        std::string error;
        if (!PrepareLevelStart(*args.level, screen, error)) {
            std::fprintf(stderr, "quiz: --level %s: %s\n", args.level->c_str(), error.c_str());
            return 2;
        }
    }
    if (!registry.Has(screen)) {
        std::string names;
        for (auto& n : registry.Names()) names += (names.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "quiz: no screen named %s (screens: %s)\n", screen.c_str(), names.c_str());
        return 2;
    }

    pf::Runtime runtime(registry);
    if (args.trace) {
        std::string error;
        if (!runtime.GetTrace().Open(*args.trace, &error)) {
            std::fprintf(stderr, "quiz: %s\n", error.c_str());
            return 2;
        }
    }

    if (args.headless) {
        // The clock is virtual here, so a script replays the same game only if the shuffles and the
        // keyboard letters, seeded from the millisecond clock, repeat as well.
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
            if (!opts.screenshot(*args.screenshot, &error)) {
                std::fprintf(stderr, "quiz: screenshot %s: %s\n", args.screenshot->c_str(), error.c_str());
                return 2;
            }
        }
        return code;
    }

#ifdef QUIZ_HAVE_SDL
    pf::BackendOptions options;
    options.dataDir = data;
    options.offscreen = args.screenshot.has_value();
    auto backend = pf::CreateSdlBackend(options);
    std::string error;
    if (!backend || !backend->CreateWindow(&error)) {
        std::fprintf(stderr, "quiz: cannot open the window: %s\n", error.c_str());
        return 2;
    }
    if (contentError) {
        std::fprintf(stderr, "quiz: %s\n", contentError->c_str());
        pf::ShowSdlErrorScreen(*backend, *contentError);
        if (args.screenshot) backend->SaveScreenshot(*args.screenshot, &error);
        return 2;
    }
    runtime.SetAudio(backend->GetAudio());
    runtime.SetTextMetrics(backend->GetTextMetrics());
    if (!args.screenshot) runtime.SetLinkOpener(backend->GetLinkOpener());
    try {
        runtime.LoadSceneNow(screen);
    } catch (const std::exception& e) {
        std::string message = "The game cannot start: " + std::string(e.what());
        std::fprintf(stderr, "quiz: %s\n", message.c_str());
        pf::ShowSdlErrorScreen(*backend, message);
        if (args.screenshot) backend->SaveScreenshot(*args.screenshot, &error);
        return 3;
    }
    if (args.screenshot) {
        // Let entry animations settle on the virtual clock, then draw one frame.
        for (int i = 0; i < 60 && !runtime.QuitRequested(); ++i)
            runtime.Frame(pf::HeadlessBackend::kFrameSeconds);
        backend->Render(runtime);
        if (!backend->SaveScreenshot(*args.screenshot, &error)) {
            std::fprintf(stderr, "quiz: screenshot %s: %s\n", args.screenshot->c_str(), error.c_str());
            return 2;
        }
        return 0;
    }
    while (!runtime.QuitRequested()) {
        backend->PumpEvents(runtime);
        float dt = backend->FrameSeconds();
        if (dt > 0.1f) dt = 0.1f;  // after a stall, do not jump timers ahead by seconds
        try {
            runtime.Frame(dt);
        } catch (const std::exception& e) {
            std::string message = "The game stopped: " + std::string(e.what());
            std::fprintf(stderr, "quiz: %s\n", message.c_str());
            pf::ShowSdlErrorScreen(*backend, message);
            return 3;
        }
        backend->Render(runtime);
        backend->Present();
    }
    return 0;
#else
    std::fprintf(stderr, "quiz: this build has no window (SDL2); use --headless --script FILE\n");
    return 2;
#endif
}
