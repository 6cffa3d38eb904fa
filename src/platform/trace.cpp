#include "platform/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace pf {

void AppendJsonString(std::string& out, std::string_view s) {
    out.push_back('"');
    for (unsigned char ch : s) {
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(ch));
                }
        }
    }
    out.push_back('"');
}

namespace {
void AppendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    // Virtual time is a sum of 1/60 s steps: round to microseconds so 1.25 prints as 1.25.
    double r = std::round(v * 1e6) / 1e6;
    std::snprintf(buf, sizeof buf, "%.6f", r);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    out += s;
}
}  // namespace

Trace::~Trace() { Close(); }

bool Trace::Open(const std::filesystem::path& file, std::string* error) {
    Close();
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) {
        if (error) *error = "cannot write the trace file " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void Trace::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Trace::Emit(std::string_view kind, std::initializer_list<TraceField> fields) {
    if (!Enabled()) return;
    EmitLine(kind, fields.begin(), fields.end());
}

void Trace::Emit(std::string_view kind, const std::vector<TraceField>& fields) {
    if (!Enabled()) return;
    EmitLine(kind, fields.data(), fields.data() + fields.size());
}

void Trace::EmitLine(std::string_view kind, const TraceField* begin, const TraceField* end) {
    std::string line = "{\"t\":";
    AppendNumber(line, clock_ ? clock_() : 0.0);
    line += ",\"kind\":";
    AppendJsonString(line, kind);
    for (auto* f = begin; f != end; ++f) {
        line.push_back(',');
        AppendJsonString(line, f->first);
        line.push_back(':');
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>)
                    AppendJsonString(line, v);
                else if constexpr (std::is_same_v<V, double>)
                    AppendNumber(line, v);
                else if constexpr (std::is_same_v<V, int64_t>)
                    line += std::to_string(v);
                else if constexpr (std::is_same_v<V, bool>)
                    line += v ? "true" : "false";
                else
                    line += v.json;
            },
            f->second);
    }
    line.push_back('}');
    if (sink_) sink_(line);
    if (file_) {
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fflush(file_);
    }
}

}  // namespace pf
