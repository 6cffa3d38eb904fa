#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class Runtime;
class Element;

// Plays the game from a script, one command a line ('#' starts a comment):
//   tap PATH                 down and up at the element's centre, through real hit testing
//   tap-text TEXT [N]        the N-th (default 1st) label reading TEXT that a finger could tap now
//   drag PATH DX DY          down on it, move by DX, DY (layout units, y up) over a few frames, up
//   back                     the back key goes down for one frame
//   key NAME                 a key goes down ("1", "A", "Enter", "Backspace", "Left", ...; "Escape" is back)
//   wait SECONDS             advance the virtual clock
//   expect-text PATH TEXT    the element's text (or its first label's), markup stripped
//   expect-shown PATH        expect-hidden PATH
//   dump | dump json         the shown tree
//   screenshot FILE          PNG of the current frame
//   load SCREEN              load a registered screen (takes effect at the end of one frame)
// PATH is a '/'-separated suffix of an element's name path; the first shown match in tree order is used.
// TEXT is the rest of the line, or a "quoted string" (with \" and \\) when it has to end in a number or
// hold a '#'.
//
// Exit codes: 0 all lines ran (or the game quit), 1 an expectation failed, 2 a malformed line or an
// element no path names, 3 the game threw. Every message names the script and the line number.
class ScriptDriver {
public:
    struct Options {
        std::string scriptName = "<script>";
        bool interactive = false;  // answer every line at once on `out` ("ok", dumps, "error: ...")
        // Writes a PNG of the current frame; unset when no renderer is available.
        std::function<bool(const std::filesystem::path&, std::string*)> screenshot;
        float frameSeconds = 1.0f / 60.0f;
    };

    ScriptDriver(Runtime& runtime, Options options);

    // Runs lines until the input ends, a line fails or the game quits; returns the exit code.
    int Run(std::istream& in, std::ostream& out, std::ostream& err);
    // One line (for tests); returns -1 to go on, else the exit code. `message` gets the failure text.
    int RunLine(const std::string& line, int lineNumber, std::ostream& out, std::string& message);

    // The shown tree, as text or as one line of JSON.
    std::string DumpText() const;
    std::string DumpJson() const;

private:
    void Frames(int n);
    Element* FindShown(const std::string& path) const;
    Element* FindAny(const std::string& path) const;

    Runtime& runtime_;
    Options options_;
};

}  // namespace pf
