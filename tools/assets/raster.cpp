/*
 * Paints flat shapes into a float buffer of premultiplied sub-pixels and reduces that buffer to
 * 8-bit images for JPEG or PNG output. The shape methods work out a bounding box and an inside
 * test and hand both to Fill, some by way of a simpler shape: Circle goes through Ellipse, Line
 * and Star through Polygon. Clear and Mask write to the buffer directly. Each shape blends over
 * what is already there, so call order is stacking order and Clear wipes earlier work. Both
 * writers start from Resolve, which leaves the buffer untouched.
 */
#include "raster.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

float HexByte(const std::string& s, size_t at) {
    return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
}

// Brings an angle into one turn from 0. fmod keeps the sign of its input, so a negative result
// needs a full turn added: -π/2 becomes 3π/2.
double NormAngle(double a) {
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}
}  // namespace

// Digit pairs start at offsets 1, 3, 5 and 7, after the leading sign. Seven characters give an
// opaque colour; the fourth pair of nine sets alpha, so "80" gives 128/255, about 0.5.
Color Hex(const std::string& hex) {
    if (hex.size() != 7 && hex.size() != 9) throw std::invalid_argument("bad colour " + hex);
    Color c{HexByte(hex, 1), HexByte(hex, 3), HexByte(hex, 5), 1};
    if (hex.size() == 9) c.a = HexByte(hex, 7);
    return c;
}

// Zeroed floats mean a new canvas is fully transparent. Widening w to size_t first keeps the whole
// product out of int arithmetic.
Canvas::Canvas(int w, int h, int s) : width(w), height(h), ss(s), px(size_t(w) * h * s * s * 4, 0.0f) {}

// Overwrites rather than blends, so a translucent colour leaves the canvas translucent. Colour is
// stored multiplied by alpha, as Fill, Mask and Resolve expect.
void Canvas::Clear(Color c) {
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r * c.a;
        px[i + 1] = c.g * c.a;
        px[i + 2] = c.b * c.a;
        px[i + 3] = c.a;
    }
}

void Canvas::Fill(double x0, double y0, double x1, double y1,
                  const std::function<bool(double, double)>& inside, Color c) {
    const int sw = width * ss, sh = height * ss;
    // The box becomes sub-pixel indices, widened by one against rounding and clipped to the
    // canvas. With ss 4, x0 = 1 starts at index 3. A shape wholly off the canvas leaves an empty
    // range.
    int i0 = std::max(0, int(std::floor(x0 * ss)) - 1), i1 = std::min(sw - 1, int(std::ceil(x1 * ss)) + 1);
    int j0 = std::max(0, int(std::floor(y0 * ss)) - 1), j1 = std::min(sh - 1, int(std::ceil(y1 * ss)) + 1);
    const float pr = c.r * c.a, pg = c.g * c.a, pb = c.b * c.a, k = 1.0f - c.a;
    for (int j = j0; j <= j1; ++j) {
        // Sampling is at sub-pixel centres: with ss 4, index 0 tests 0.125.
        double y = (j + 0.5) / ss;
        for (int i = i0; i <= i1; ++i) {
            double x = (i + 0.5) / ss;
            if (!inside(x, y)) continue;
            float* p = &px[(size_t(j) * sw + i) * 4];
            // Source-over on premultiplied values, alpha included. Half-transparent white over
            // opaque black gives 0.5 + 0 × 0.5 = 0.5, with alpha 0.5 + 1 × 0.5 = 1.
            p[0] = pr + p[0] * k;
            p[1] = pg + p[1] * k;
            p[2] = pb + p[2] * k;
            p[3] = c.a + p[3] * k;
        }
    }
}

void Canvas::Mask(double x, double y, int maskW, int maskH, const uint8_t* mask, int pitch, Color c) {
    const int sw = width * ss, sh = height * ss;
    // The corner snaps to the nearest sub-pixel, as mask pixels map one to one onto sub-pixels.
    // With ss 4, x = 1.3 becomes 5, which is 1.25 final pixels.
    const int ox = int(std::lround(x * ss)), oy = int(std::lround(y * ss));
    for (int j = 0; j < maskH; ++j) {
        int sy = oy + j;
        if (sy < 0 || sy >= sh) continue;
        for (int i = 0; i < maskW; ++i) {
            int sx = ox + i;
            if (sx < 0 || sx >= sw) continue;
            // Rows are pitch bytes apart, which may be more than maskW. Coverage scales the
            // colour's own alpha.
            float a = c.a * mask[size_t(j) * pitch + i] / 255.0f;
            if (a <= 0) continue;
            float* p = &px[(size_t(sy) * sw + sx) * 4];
            p[0] = c.r * a + p[0] * (1 - a);
            p[1] = c.g * a + p[1] * (1 - a);
            p[2] = c.b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
    }
}

void Canvas::Rect(double x, double y, double w, double h, Color c) {
    Fill(
        x, y, x + w, y + h,
        [&](double px_, double py) { return px_ >= x && px_ < x + w && py >= y && py < y + h; }, c);
}

void Canvas::RoundRect(double x, double y, double w, double h, double r, Color c) {
    // Capping the radius at half the shorter side keeps the clamp ranges below in order: a 10 × 4
    // box with r = 5 gets r = 2.
    r = std::min({r, w / 2, h / 2});
    Fill(
        x, y, x + w, y + h,
        [&](double px_, double py) {
            if (px_ < x || px_ >= x + w || py < y || py >= y + h) return false;
            // Finds the nearest point of the box shrunk by r and accepts samples within r of it.
            // Only near a corner do both dx and dy differ from zero, which rounds it.
            double cx = std::clamp(px_, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
            double dx = px_ - cx, dy = py - cy;
            return dx * dx + dy * dy <= r * r;
        },
        c);
}

void Canvas::Circle(double cx, double cy, double r, Color c) { Ellipse(cx, cy, r, r, c); }

void Canvas::Ellipse(double cx, double cy, double rx, double ry, Color c, double rot) {
    // A square of the larger radius contains the ellipse at every rotation.
    double m = std::max(rx, ry);
    double cs = std::cos(rot), sn = std::sin(rot);
    Fill(
        cx - m, cy - m, cx + m, cy + m,
        [&](double x, double y) {
            double dx = x - cx, dy = y - cy;
            // Turns the sample back by rot, so the plain axis-aligned ellipse equation applies.
            double u = dx * cs + dy * sn, v = -dx * sn + dy * cs;
            return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.0;
        },
        c);
}

void Canvas::Ring(double cx, double cy, double r0, double r1, Color c) {
    Fill(
        cx - r1, cy - r1, cx + r1, cy + r1,
        [&](double x, double y) {
            double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d >= r0 * r0 && d <= r1 * r1;
        },
        c);
}

// Angles are measured from the start of the arc, so arcs crossing the +x axis work. From -π/2 to
// π/2 the span is π; a point at angle 0 lies π/2 past the start and is painted, one at π lies 3π/2
// past it and is not. An a1 below a0 paints nothing.
void Canvas::Arc(double cx, double cy, double r0, double r1, double a0, double a1, Color c) {
    double span = a1 - a0;
    double start = NormAngle(a0);
    Fill(
        cx - r1, cy - r1, cx + r1, cy + r1,
        [&](double x, double y) {
            double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d < r0 * r0 || d > r1 * r1) return false;
            double a = NormAngle(std::atan2(y - cy, x - cx) - start);
            return a <= span;
        },
        c);
}

void Canvas::Polygon(const std::vector<Pt>& pts, Color c) {
    if (pts.size() < 3) return;
    double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Pt& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    Fill(
        x0, y0, x1, y1,
        [&](double x, double y) {
            bool in = false;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Pt &a = pts[i], &b = pts[j];
                // Even-odd rule: each edge crossed to the right of the sample flips the result.
                // Comparing with > on both ends counts a shared vertex once and skips horizontal
                // edges, so the division never sees zero.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
            }
            return in;
        },
        c);
}

void Canvas::Line(Pt a, Pt b, double w, Color c) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len == 0) return;
    // Half the width along the unit normal. From (0,0) to (10,0) with w = 2 the corners lie at y =
    // 1 and y = -1, and the ends are cut square.
    double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, c);
}

void Canvas::Star(double cx, double cy, double outer, double inner, Color c, int points) {
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        double r = i % 2 == 0 ? outer : inner;
        // Outer and inner vertices alternate at equal steps from straight up; five points give ten
        // vertices 36° apart.
        double a = -kPi / 2 + i * kPi / points;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    Polygon(pts, c);
}

std::vector<uint8_t> Canvas::Resolve() const {
    std::vector<uint8_t> out(size_t(width) * height * 4);
    const int sw = width * ss;
    const float n = float(ss * ss);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < ss; ++j) {
                const float* row = &px[(size_t(y * ss + j) * sw + size_t(x) * ss) * 4];
                for (int i = 0; i < ss * 4; ++i) acc[i % 4] += row[i];
            }
            float a = acc[3] / n;
            uint8_t* o = &out[(size_t(y) * width + x) * 4];
            for (int k = 0; k < 3; ++k) {
                // Dividing by alpha undoes the premultiplication, so edges keep their full colour.
                // With 4 of 16 sub-pixels opaque red, the sums give 0.25 / 0.25 = 1 and the pixel
                // is (255, 0, 0, 64). Zero alpha gives black instead of a division by zero.
                float v = a > 0 ? (acc[k] / n) / a : 0.0f;
                o[k] = uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
            o[3] = uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
    }
    return out;
}

bool WriteJpeg(const Canvas& canvas, const std::string& path, int quality) {
    std::vector<uint8_t> rgba = canvas.Resolve();
    std::vector<uint8_t> rgb(size_t(canvas.Width()) * canvas.Height() * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        // JPEG has no alpha: flatten over white.
        float a = rgba[i + 3] / 255.0f;
        for (int k = 0; k < 3; ++k) rgb[j + k] = uint8_t(std::lround(rgba[i + k] * a + 255.0f * (1 - a)));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = canvas.Width();
    cinfo.image_height = canvas.Height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space and overwrite quality and sampling, so this
    // call sits between those settings.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Full-resolution colour keeps thin flag stripes crisp.
    for (int c = 0; c < cinfo.num_components; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &rgb[size_t(cinfo.next_scanline) * canvas.Width() * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Closing flushes buffered data, so a late write error can still turn the result false.
    return std::fclose(f) == 0;
}

bool WritePng(const Canvas& canvas, const std::string& path) {
    std::vector<uint8_t> rgba = canvas.Resolve();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = canvas.Width();
    image.height = canvas.Height();
    image.format = PNG_FORMAT_RGBA;
    // The zero stride means tightly packed rows, which is how Resolve lays them out; its straight
    // alpha is also what this format expects.
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

std::vector<Pt> RegularPolygon(double cx, double cy, double r, int sides, double rotation) {
    std::vector<Pt> pts;
    for (int i = 0; i < sides; ++i) {
        // With no rotation the first vertex points straight up and the rest follow clockwise on
        // screen: four sides give up, right, down, left.
        double a = rotation - kPi / 2 + i * 2 * kPi / sides;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

}  // namespace art
