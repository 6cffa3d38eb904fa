// A tiny supersampling rasteriser for the pack's flat pictures: every shape is a coverage test run on a
// grid of sub-pixels, then boxes of sub-pixels are averaged into the final pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" or "#rrggbbaa".
Color Hex(const std::string& hex);

struct Pt {
    double x = 0, y = 0;
};

class Canvas {
public:
    Canvas(int width, int height, int supersample = 4);

    int Width() const { return width; }
    int Height() const { return height; }

    void Clear(Color c);
    // Coordinates are in final pixels; y grows downwards.
    void Rect(double x, double y, double w, double h, Color c);
    void RoundRect(double x, double y, double w, double h, double radius, Color c);
    void Circle(double cx, double cy, double r, Color c);
    void Ellipse(double cx, double cy, double rx, double ry, Color c, double rotation = 0);
    void Ring(double cx, double cy, double r0, double r1, Color c);
    // A band between radii r0 and r1 from angle a0 to a1 (radians, clockwise on screen from +x).
    void Arc(double cx, double cy, double r0, double r1, double a0, double a1, Color c);
    void Polygon(const std::vector<Pt>& pts, Color c);
    void Line(Pt a, Pt b, double width, Color c);
    // Five-pointed (or n-pointed) star with one point straight up.
    void Star(double cx, double cy, double outer, double inner, Color c, int points = 5);

    // Any shape given by a coverage test over its bounding box.
    void Fill(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside,
              Color c);

    // Blends an 8-bit coverage mask given at sub-pixel resolution (Supersample() mask pixels per final
    // pixel), its top-left corner at final-pixel position (x, y). Used for text rendered elsewhere.
    void Mask(double x, double y, int maskW, int maskH, const uint8_t* mask, int pitch, Color c);
    int Supersample() const { return ss; }

    // 8-bit RGBA of the final image (straight alpha).
    std::vector<uint8_t> Resolve() const;

private:
    int width, height, ss;
    std::vector<float> px;  // premultiplied RGBA at ss × ss per pixel
};

bool WriteJpeg(const Canvas& canvas, const std::string& path, int quality = 90);
bool WritePng(const Canvas& canvas, const std::string& path);

std::vector<Pt> RegularPolygon(double cx, double cy, double r, int sides, double rotation = 0);

}  // namespace art
