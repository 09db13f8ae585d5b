// fishgen: draws the fish tank's four fish pictures, assets/Fish1.bmp .. Fish4.bmp, and
// the program's icon, for desktops (PNG) and for Windows (ICO).
// Build: g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Ifish -o fishgen tools/fishgen.cpp
//
//   fishgen <dir>                      write Fish1.bmp .. Fish4.bmp into <dir>
//   fishgen --check <dir>              re-read them with an independent reader and verify them
//   fishgen --icon <size> <file.png>   draw the program's icon, size x size, as a PNG file
//   fishgen --ico <file.ico>           draw it in every size Windows shows, as one ICO file
//
// Each fish is a stack of flat-coloured shapes (ellipses, polygons, stripes, spots)
// in a resolution-independent space, sampled per pixel. The pictures use different
// BMP layouts on purpose so that the program's own assets exercise its bitmap reader.
// Output is deterministic: the same bytes on every run. The pictures' names and key
// colours are the program's own (FishKinds.h, which the build writes).

#include <FishKinds.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The program makes only pixels exactly equal to the key transparent. A fish colour a
// few steps away from the key would still be drawn, but would read as a fringe of
// background, so every fish colour must be clearly different from its key.
constexpr int kMinKeyDistance = 32;

int keyDistance(Rgb c, Rgb key)
{
    return std::max({std::abs(c.r - key.r), std::abs(c.g - key.g), std::abs(c.b - key.b)});
}

// ---------------------------------------------------------------------------------
// Geometry. A fish is designed in a space where y runs 0..1 from top to bottom and x
// runs 0..aspect from tail (left) to head (right), so circles stay round at the
// picture's own proportions and the same design renders at any size.

struct Pt {
    double x = 0, y = 0;
};

using Shape = std::function<bool(Pt)>;

Shape operator|(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](Pt p) { return a(p) || b(p); };
}

Shape operator&(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](Pt p) { return a(p) && b(p); };
}

Shape operator-(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](Pt p) { return a(p) && !b(p); };
}

// An ellipse centred on (cx, cy), turned by `angle` radians (positive turns clockwise
// on screen, because y grows downwards).
Shape ellipse(double cx, double cy, double rx, double ry, double angle = 0)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return [=](Pt p) {
        const double dx = p.x - cx, dy = p.y - cy;
        const double u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
        return u * u + v * v <= 1;
    };
}

Shape disc(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }

Shape polygon(std::vector<Pt> corners)
{
    return [c = std::move(corners)](Pt p) {
        bool inside = false;
        for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
            if ((c[i].y > p.y) != (c[j].y > p.y) &&
                p.x < (c[j].x - c[i].x) * (p.y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
                inside = !inside;
        }
        return inside;
    };
}

Shape above(double y) { return [=](Pt p) { return p.y < y; }; }
Shape below(double y) { return [=](Pt p) { return p.y >= y; }; }
Shape leftOf(double x) { return [=](Pt p) { return p.x < x; }; }

// A vertical stripe from x0 to x1 whose edges curve by `bend` * (y - cy)^2: positive
// bend sweeps the ends towards the head, like the edge of a gill cover.
Shape stripe(double x0, double x1, double cy, double bend)
{
    return [=](Pt p) {
        const double x = p.x - bend * (p.y - cy) * (p.y - cy);
        return x >= x0 && x <= x1;
    };
}

double wrapAngle(double a)
{
    while (a > std::numbers::pi) a -= 2 * std::numbers::pi;
    while (a < -std::numbers::pi) a += 2 * std::numbers::pi;
    return a;
}

// A fan opening from `centre` in direction `dir`; `radius` gives its reach for each
// angle off that direction, which lets fin edges scallop.
Shape fan(Pt centre, double dir, double halfAngle, std::function<double(double)> radius)
{
    return [=, radius = std::move(radius)](Pt p) {
        const double dx = p.x - centre.x, dy = p.y - centre.y;
        const double a = wrapAngle(std::atan2(dy, dx) - dir);
        return std::abs(a) <= halfAngle && std::hypot(dx, dy) <= radius(a);
    };
}

// Rays fanning out from `centre`: `count` per full turn, each `duty` of its period wide.
Shape rays(Pt centre, int count, double duty)
{
    return [=](Pt p) {
        const double t = (std::atan2(p.y - centre.y, p.x - centre.x) + std::numbers::pi) /
                         (2 * std::numbers::pi) * count;
        return t - std::floor(t) < duty;
    };
}

Shape ring(Pt centre, double r0, double r1)
{
    return [=](Pt p) {
        const double d = std::hypot(p.x - centre.x, p.y - centre.y);
        return d >= r0 && d < r1;
    };
}

// ---------------------------------------------------------------------------------
// Fish designs.

enum class Layout { Indexed8, Rgb24, Indexed4, Bitfields32TopDown };

struct Layer {
    Shape shape;
    int colour;   // index into FishDesign::palette
    bool part;    // part of the silhouette (body, fin) rather than a marking on it
};

struct FishDesign {
    std::string file;
    int width = 0, height = 0;
    Layout layout = Layout::Rgb24;
    Rgb key;
    std::vector<Rgb> palette;
    std::vector<Layer> layers;   // painted in order; later layers cover earlier ones
    int outlineColour = 0;
    double outlinePixels = 1.3;  // outline width at the picture's own size

    double aspect() const { return double(width) / height; }
    void part(Shape s, int colour) { layers.push_back({std::move(s), colour, true}); }
    void mark(Shape s, int colour) { layers.push_back({std::move(s), colour, false}); }
};

// A design for kind `index` of the program's fish: its file and key colour.
FishDesign kindDesign(int index, int width, int height, Layout layout)
{
    const TFishKind& kind = FishKinds[index];
    return {kind.FileName, width, height, layout, {kind.KeyRed, kind.KeyGreen, kind.KeyBlue}, {}, {}};
}

// Orange-and-white clownfish: three black-edged white bands, black fin margins.
FishDesign clownfish()
{
    FishDesign f = kindDesign(0, 128, 128, Layout::Indexed8);
    enum { Black, Orange, OrangeLight, OrangeDark, White, WhiteShade, Highlight, FinOrange };
    f.palette = {{22, 16, 20},   {255, 122, 22}, {255, 162, 70}, {214, 78, 12},
                 {252, 250, 244}, {206, 212, 226}, {255, 214, 160}, {246, 104, 26}};
    f.outlineColour = Black;

    const Shape body = ellipse(0.52, 0.5, 0.36, 0.215);
    const Shape tail = ellipse(0.13, 0.5, 0.105, 0.215) |
                       polygon({{0.15, 0.42}, {0.3, 0.43}, {0.3, 0.57}, {0.15, 0.58}});
    const Shape dorsalSoft = ellipse(0.4, 0.325, 0.165, 0.125, -0.15);
    const Shape dorsalSpiny = ellipse(0.61, 0.3, 0.12, 0.075, 0.1);
    const Shape anal = ellipse(0.4, 0.68, 0.11, 0.085, 0.25);
    const Shape pelvic = ellipse(0.6, 0.705, 0.075, 0.055, -0.3);

    f.part(tail, FinOrange);
    f.part(dorsalSoft | dorsalSpiny, FinOrange);
    f.part(anal | pelvic, FinOrange);
    f.part(body, Orange);

    // Lit from above: a pale back, a darker belly and a soft glint near the head.
    f.mark(body - ellipse(0.52, 0.535, 0.36, 0.215), OrangeLight);
    f.mark(body - ellipse(0.52, 0.455, 0.36, 0.215), OrangeDark);
    f.mark(ellipse(0.7, 0.36, 0.07, 0.022, -0.35), Highlight);

    const struct { double x0, x1, bend; } bands[] = {
        {0.685, 0.745, 1.6},   // behind the eye, following the gill cover
        {0.455, 0.53, -1.1},   // mid body, bulging forwards and up into the fin
        {0.215, 0.255, 0.0},   // across the root of the tail
    };
    constexpr double edge = 0.018;
    for (const auto& b : bands) {
        f.mark(stripe(b.x0 - edge, b.x1 + edge, 0.5, b.bend), Black);
        f.mark(stripe(b.x0, b.x1, 0.5, b.bend), White);
        f.mark(stripe(b.x0, b.x1, 0.5, b.bend) & (body | anal | pelvic) & below(0.6), WhiteShade);
    }

    // Black margins on the fins.
    f.mark(tail - ellipse(0.155, 0.5, 0.09, 0.185) - body, Black);
    f.mark(dorsalSoft - ellipse(0.41, 0.345, 0.15, 0.11, -0.15) - body, Black);
    f.mark(dorsalSpiny - ellipse(0.61, 0.315, 0.11, 0.063, 0.1) - body, Black);
    f.mark(anal - ellipse(0.41, 0.665, 0.1, 0.075, 0.25) - body, Black);
    f.mark(pelvic - ellipse(0.595, 0.69, 0.065, 0.047, -0.3) - body, Black);

    const Shape pectoral = ellipse(0.63, 0.57, 0.07, 0.035, 0.45);
    f.mark(pectoral, Black);
    f.mark(ellipse(0.635, 0.567, 0.058, 0.026, 0.45), OrangeLight);

    f.mark(disc(0.8, 0.44, 0.052), Black);
    f.mark(disc(0.8, 0.44, 0.044), White);
    f.mark(disc(0.81, 0.445, 0.028), Black);
    f.mark(disc(0.818, 0.432, 0.01), White);
    f.mark(polygon({{0.835, 0.545}, {0.875, 0.53}, {0.878, 0.54}, {0.84, 0.556}}), Black);
    return f;
}

// Blue tang: royal blue with a black palette-shaped marking and a yellow tail.
FishDesign blueTang()
{
    FishDesign f = kindDesign(1, 150, 110, Layout::Rgb24);
    enum { Navy, Blue, BlueLight, BlueDark, Black, Yellow, YellowDark, White, Glint, FinRay };
    f.palette = {{12, 18, 52},  {32, 92, 222},  {88, 156, 248}, {22, 58, 162}, {14, 16, 34},
                 {255, 214, 24}, {226, 160, 12}, {250, 250, 252}, {178, 214, 255}, {16, 40, 120}};
    f.outlineColour = Navy;

    const Shape body = ellipse(0.82, 0.5, 0.42, 0.265) |
                       polygon({{1.12, 0.4}, {1.28, 0.49}, {1.27, 0.53}, {1.12, 0.62}});
    // The long dorsal and anal fins make one taller oval around the back of the body.
    const Shape fins = ellipse(0.75, 0.5, 0.38, 0.37);
    const Shape tail = polygon({{0.42, 0.44}, {0.3, 0.43}, {0.07, 0.17}, {0.045, 0.2},
                                {0.11, 0.5}, {0.045, 0.8}, {0.07, 0.83}, {0.3, 0.57},
                                {0.42, 0.56}});

    f.part(tail, Black);
    f.part(fins, BlueDark);
    f.part(body, Blue);

    f.mark(tail & polygon({{0.36, 0.465}, {0.095, 0.24}, {0.14, 0.5}, {0.095, 0.76},
                           {0.36, 0.535}}),
           Yellow);
    f.mark(tail & polygon({{0.36, 0.48}, {0.14, 0.34}, {0.18, 0.5}, {0.14, 0.66},
                           {0.36, 0.52}}),
           YellowDark);
    f.mark((fins - body) & rays({0.8, 0.5}, 90, 0.3), FinRay);
    f.mark(fins - ellipse(0.755, 0.5, 0.365, 0.35) - body, Black);

    f.mark(body - ellipse(0.82, 0.455, 0.42, 0.265), BlueLight);
    f.mark(ellipse(1.0, 0.3, 0.09, 0.025, -0.4), Glint);

    // The "palette": a black sweep from behind the eye to the tail, enclosing a blue oval.
    const Shape sweep = ellipse(0.72, 0.43, 0.3, 0.15, 0.1) |
                        polygon({{0.98, 0.36}, {1.04, 0.39}, {0.98, 0.45}}) |
                        polygon({{0.5, 0.34}, {0.4, 0.43}, {0.3, 0.45}, {0.3, 0.52},
                                 {0.5, 0.5}});
    f.mark(sweep - ellipse(0.67, 0.475, 0.16, 0.06, 0.12), Black);
    f.mark(polygon({{0.52, 0.51}, {0.4, 0.475}, {0.4, 0.58}}), Yellow);

    const Shape pectoral = ellipse(0.95, 0.6, 0.1, 0.04, 0.55);
    f.mark(pectoral, BlueDark);
    f.mark(pectoral & leftOf(0.915), Yellow);

    f.mark(disc(1.1, 0.43, 0.05), Navy);
    f.mark(disc(1.1, 0.43, 0.042), White);
    f.mark(disc(1.11, 0.435, 0.026), Black);
    f.mark(disc(1.117, 0.424, 0.009), White);
    f.mark(polygon({{1.2, 0.545}, {1.262, 0.525}, {1.262, 0.535}, {1.205, 0.556}}), Navy);
    return f;
}

// Silver angelfish: tall swept-back fins, long streamers, bold black bars.
FishDesign angelfish()
{
    FishDesign f = kindDesign(2, 96, 96, Layout::Indexed4);
    enum { Outline, Silver, SilverLight, SilverDark, Bar, Gold, Fin, FinDark, White, Red };
    f.palette = {{28, 26, 38},   {212, 218, 226}, {246, 246, 240}, {158, 164, 184},
                 {34, 30, 42},   {236, 196, 84},  {186, 196, 218}, {122, 132, 168},
                 {252, 252, 252}, {206, 44, 36}};
    f.outlineColour = Outline;
    f.outlinePixels = 1.1;

    const Shape oval = ellipse(0.55, 0.5, 0.25, 0.235);
    const Shape body = oval | polygon({{0.7, 0.39}, {0.87, 0.47}, {0.87, 0.51}, {0.7, 0.6}});
    const Shape dorsal = polygon({{0.72, 0.33}, {0.6, 0.19}, {0.48, 0.08}, {0.38, 0.02},
                                  {0.35, 0.04}, {0.36, 0.16}, {0.34, 0.36}});
    const Shape anal = polygon({{0.72, 0.67}, {0.6, 0.8}, {0.48, 0.9}, {0.37, 0.97},
                                {0.34, 0.95}, {0.36, 0.84}, {0.34, 0.64}});
    const Shape tail = polygon({{0.36, 0.45}, {0.12, 0.26}, {0.06, 0.26}, {0.1, 0.5},
                                {0.06, 0.74}, {0.12, 0.74}, {0.36, 0.55}});
    const Shape streamer =
        polygon({{0.62, 0.68}, {0.655, 0.7}, {0.6, 0.97}, {0.575, 0.97}});

    f.part(dorsal | anal | tail, Fin);
    f.part(streamer, FinDark);
    f.part(body, Silver);

    f.mark(oval - ellipse(0.55, 0.56, 0.25, 0.235), Gold);
    f.mark(oval - ellipse(0.55, 0.46, 0.25, 0.235) - above(0.5), SilverDark);
    f.mark(ellipse(0.63, 0.41, 0.06, 0.025, -0.4), SilverLight);

    // Fin rays: thin darker lines running out from the body.
    f.mark(((dorsal | anal | tail) - body) & rays({0.58, 0.5}, 44, 0.2), FinDark);

    // Three bars: through the head, the middle and the rear, running into the fins.
    f.mark(stripe(0.68, 0.72, 0.5, 0.9) - leftOf(0.6), Bar);
    f.mark(stripe(0.51, 0.57, 0.5, 0.5), Bar);
    f.mark(stripe(0.36, 0.41, 0.5, 0.3), Bar);
    f.mark(stripe(0.2, 0.23, 0.5, 0.0) & tail, FinDark);

    // Angelfish have a red rim to the eye.
    f.mark(disc(0.765, 0.44, 0.05), Red);
    f.mark(disc(0.765, 0.44, 0.04), White);
    f.mark(disc(0.772, 0.445, 0.026), Bar);
    f.mark(disc(0.778, 0.432, 0.01), White);
    f.mark(polygon({{0.82, 0.53}, {0.87, 0.505}, {0.875, 0.515}, {0.825, 0.545}}), Outline);
    return f;
}

// Betta: violet body with shimmering scales and huge flowing magenta fins.
FishDesign betta()
{
    FishDesign f = kindDesign(3, 200, 140, Layout::Bitfields32TopDown);
    enum { Outline, Violet, VioletLight, VioletDark, Magenta, Pink, PinkLight, Ray, White,
           Pupil, Sheen };
    f.palette = {{46, 12, 58},   {112, 42, 172}, {152, 86, 214}, {74, 24, 124},
                 {206, 40, 142}, {240, 102, 184}, {255, 176, 220}, {150, 22, 104},
                 {252, 250, 252}, {24, 10, 30},  {134, 110, 232}};
    f.outlineColour = Outline;
    f.outlinePixels = 1.5;

    const Pt root{0.8, 0.47};
    const Shape body = ellipse(1.04, 0.47, 0.31, 0.135, -0.04);
    const Shape tail = fan(root, std::numbers::pi, 0.9, [](double a) {
        return 0.6 * (1.0 - 0.25 * a * a) + 0.03 * std::cos(9 * a);
    }) & below(0.03) & above(0.97);
    const Shape dorsal = polygon({{1.12, 0.37}, {1.04, 0.24}, {0.9, 0.13}, {0.75, 0.07},
                                  {0.6, 0.1}, {0.64, 0.3}, {0.72, 0.43}, {0.8, 0.4}});
    const Shape anal = polygon({{1.16, 0.57}, {1.08, 0.72}, {0.95, 0.86}, {0.8, 0.95},
                                {0.62, 0.9}, {0.66, 0.7}, {0.72, 0.52}, {0.8, 0.55}});
    const Shape pelvic = polygon({{1.13, 0.58}, {1.18, 0.6}, {1.11, 0.87}, {1.085, 0.86}});
    const Shape fins = tail | dorsal | anal;

    f.part(fins, Magenta);
    f.part(pelvic, Pink);
    f.part(body, Violet);

    // Fins darken towards the body and pale towards their ragged edges.
    f.mark(fins & ring(root, 0.0, 0.2), Ray);
    f.mark(fins & ring(root, 0.4, 0.52), Pink);
    f.mark(fins & ring(root, 0.52, 2.0), PinkLight);
    f.mark((fins - body) & (rays(root, 64, 0.18) - ring(root, 0.0, 0.2)), Ray);
    f.mark(pelvic & below(0.8), PinkLight);

    f.mark(body - ellipse(1.04, 0.505, 0.31, 0.135, -0.04), VioletLight);
    f.mark(body - ellipse(1.04, 0.435, 0.31, 0.135, -0.04), VioletDark);

    // Staggered iridescent scales along the flank.
    Shape scales = [](Pt) { return false; };
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 4; ++row) {
            const double x = 0.8 + col * 0.042, y = 0.41 + row * 0.04 + (col % 2) * 0.02;
            scales = scales | disc(x, y, 0.0095);
        }
    f.mark(scales & ellipse(1.0, 0.47, 0.22, 0.1), Sheen);

    f.mark(stripe(1.18, 1.2, 0.47, 1.5) & body, VioletDark);
    f.mark(ellipse(1.13, 0.53, 0.065, 0.03, 0.5), Pink);
    f.mark(ellipse(1.22, 0.39, 0.05, 0.013, -0.3), VioletLight);

    f.mark(disc(1.26, 0.445, 0.04), Outline);
    f.mark(disc(1.26, 0.445, 0.033), White);
    f.mark(disc(1.267, 0.45, 0.021), Pupil);
    f.mark(disc(1.272, 0.44, 0.008), White);
    f.mark(polygon({{1.3, 0.43}, {1.352, 0.4}, {1.356, 0.41}, {1.305, 0.442}}), Outline);
    return f;
}

std::vector<FishDesign> allFish() { return {clownfish(), blueTang(), angelfish(), betta()}; }

// The program's icon: the clownfish, whose picture is square.
FishDesign iconFish() { return clownfish(); }

// ---------------------------------------------------------------------------------
// Rendering. Each pixel is sampled on a 4x4 grid. Whether it belongs to the fish is a
// majority vote, so the edge against the background is hard; inside the fish the
// samples are averaged for smooth markings, or the commonest colour is taken for the
// palettized pictures.

constexpr int kSamples = 4;
constexpr int kBackground = -1;

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;     // row-major, top row first
    std::vector<int> indices;    // palette index per pixel, kBackground for the key
};

bool inSilhouette(const FishDesign& f, Pt p)
{
    return std::any_of(f.layers.begin(), f.layers.end(),
                       [&](const Layer& l) { return l.part && l.shape(p); });
}

int colourAt(const FishDesign& f, Pt p, double outline)
{
    if (!inSilhouette(f, p)) return kBackground;
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        if (!inSilhouette(f, {p.x + outline * std::cos(a), p.y + outline * std::sin(a)}))
            return f.outlineColour;
    }
    for (auto l = f.layers.rbegin(); l != f.layers.rend(); ++l)
        if (l->shape(p)) return l->colour;
    return kBackground;
}

void requireAwayFromKey(Rgb c, Rgb key, const std::string& what)
{
    if (keyDistance(c, key) < kMinKeyDistance) {
        char text[128];
        std::snprintf(text, sizeof text, "%s: fish colour (%d,%d,%d) is too close to the key colour",
                      what.c_str(), c.r, c.g, c.b);
        throw std::runtime_error(text);
    }
}

// What the samples of one pixel of a width x height picture saw: how many fell inside
// the fish, their mean colour, and the palette entry most of them took.
struct PixelSamples {
    int inside = 0;
    Rgb mean;
    int commonest = kBackground;
};

PixelSamples sample(const FishDesign& f, int x, int y, int width, int height, double outline)
{
    std::vector<int> counts(f.palette.size(), 0);
    int inside = 0, r = 0, g = 0, b = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
            const Pt p{(x + (sx + 0.5) / kSamples) / width * f.aspect(), (y + (sy + 0.5) / kSamples) / height};
            const int c = colourAt(f, p, outline);
            if (c == kBackground) continue;
            ++inside;
            ++counts[c];
            r += f.palette[c].r;
            g += f.palette[c].g;
            b += f.palette[c].b;
        }
    if (inside == 0) return {};
    const auto mean = [inside](int sum) { return std::uint8_t((sum + inside / 2) / inside); };
    const auto commonest = std::max_element(counts.begin(), counts.end());
    return {inside, {mean(r), mean(g), mean(b)}, int(commonest - counts.begin())};
}

Picture render(const FishDesign& f, int width, int height)
{
    for (Rgb c : f.palette) requireAwayFromKey(c, f.key, f.file);

    Picture pic{width, height, {}, {}};
    pic.pixels.reserve(std::size_t(width) * height);
    pic.indices.reserve(std::size_t(width) * height);
    const double outline = f.outlinePixels / f.height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const PixelSamples s = sample(f, x, y, width, height, outline);
            if (2 * s.inside < kSamples * kSamples) {
                pic.pixels.push_back(f.key);
                pic.indices.push_back(kBackground);
                continue;
            }
            pic.indices.push_back(s.commonest);
            pic.pixels.push_back(f.layout == Layout::Indexed8 || f.layout == Layout::Indexed4
                                     ? f.palette[s.commonest]
                                     : s.mean);
            requireAwayFromKey(pic.pixels.back(), f.key, f.file);
        }
    return pic;
}

// An icon: the fish on a transparent square, its edge smoothed by the share of samples
// inside it. The outline keeps its width in the icon's own pixels, so that the small
// sizes still show it.
std::vector<std::uint8_t> renderIcon(const FishDesign& f, int size)
{
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t(size) * size * 4);
    const double outline = std::max(f.outlinePixels, 1.0) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const PixelSamples s = sample(f, x, y, size, size, outline);
            const int alpha = (s.inside * 255 + kSamples * kSamples / 2) / (kSamples * kSamples);
            rgba.insert(rgba.end(), {s.mean.r, s.mean.g, s.mean.b, std::uint8_t(alpha)});
        }
    return rgba;
}

// ---------------------------------------------------------------------------------
// BMP writing: a 14-byte "BM" file header, a 40-byte BITMAPINFOHEADER, then the
// colour masks (BI_BITFIELDS) or the palette, then rows padded to 4 bytes.

constexpr std::uint32_t kBiRgb = 0, kBiBitfields = 3;
constexpr std::int32_t kPixelsPerMetre = 2835;   // 72 dpi

struct Bytes {
    std::vector<std::uint8_t> data;
    void u8(unsigned v) { data.push_back(std::uint8_t(v)); }
    void u16(unsigned v) { u8(v & 0xFF); u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    void i32(std::int32_t v) { u32(std::uint32_t(v)); }
};

struct BmpFormat {
    int bitsPerPixel;
    bool topDown;
    bool bitfields;
    bool writeColoursUsed;   // else biClrUsed = 0 and the palette is padded to 2^bpp
};

BmpFormat formatOf(Layout layout)
{
    switch (layout) {
    case Layout::Indexed8: return {8, false, false, true};
    case Layout::Rgb24: return {24, false, false, false};
    case Layout::Indexed4: return {4, false, false, false};
    case Layout::Bitfields32TopDown: return {32, true, true, false};
    }
    throw std::logic_error("unknown layout");
}

std::vector<std::uint8_t> encodeBmp(const FishDesign& f, const Picture& pic)
{
    const BmpFormat fmt = formatOf(f.layout);
    const bool indexed = fmt.bitsPerPixel <= 8;

    // The key goes last in the palette, so a reader that assumes entry 0 is
    // transparent gets caught out.
    std::vector<Rgb> palette;
    if (indexed) {
        palette = f.palette;
        palette.push_back(f.key);
        const std::size_t capacity = std::size_t(1) << fmt.bitsPerPixel;
        if (palette.size() > capacity) throw std::runtime_error(f.file + ": palette too large");
        if (!fmt.writeColoursUsed) palette.resize(capacity, Rgb{0, 0, 0});
    }
    const auto keyIndex = unsigned(f.palette.size());

    const std::uint32_t stride = (std::uint32_t(pic.width) * fmt.bitsPerPixel + 31) / 32 * 4;
    const std::uint32_t imageSize = stride * std::uint32_t(pic.height);
    const std::uint32_t offBits =
        14 + 40 + (fmt.bitfields ? 12 : 0) + std::uint32_t(palette.size()) * 4;

    Bytes out;
    out.u8('B');
    out.u8('M');
    out.u32(offBits + imageSize);
    out.u16(0);
    out.u16(0);
    out.u32(offBits);

    out.u32(40);
    out.i32(pic.width);
    out.i32(fmt.topDown ? -pic.height : pic.height);
    out.u16(1);
    out.u16(unsigned(fmt.bitsPerPixel));
    out.u32(fmt.bitfields ? kBiBitfields : kBiRgb);
    out.u32(imageSize);
    out.i32(kPixelsPerMetre);
    out.i32(kPixelsPerMetre);
    out.u32(indexed && fmt.writeColoursUsed ? std::uint32_t(palette.size()) : 0);
    out.u32(0);

    if (fmt.bitfields) {
        out.u32(0x00FF0000);
        out.u32(0x0000FF00);
        out.u32(0x000000FF);
    }
    for (Rgb c : palette) {
        out.u8(c.b);
        out.u8(c.g);
        out.u8(c.r);
        out.u8(0);
    }

    for (int row = 0; row < pic.height; ++row) {
        const int y = fmt.topDown ? row : pic.height - 1 - row;
        const std::size_t rowStart = out.data.size();
        for (int x = 0; x < pic.width; ++x) {
            const std::size_t i = std::size_t(y) * pic.width + x;
            const int index = pic.indices[i];
            const unsigned entry = index == kBackground ? keyIndex : unsigned(index);
            const Rgb c = pic.pixels[i];
            switch (fmt.bitsPerPixel) {
            case 4:
                if (x % 2 == 0) out.u8(entry << 4);
                else out.data.back() |= std::uint8_t(entry);
                break;
            case 8: out.u8(entry); break;
            case 24: out.u8(c.b); out.u8(c.g); out.u8(c.r); break;
            case 32: out.u32(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b); break;
            }
        }
        while (out.data.size() - rowStart < stride) out.u8(0);
    }
    return out.data;
}

// ---------------------------------------------------------------------------------
// PNG writing, for the icons: 8-bit RGBA, no filtering, and a zlib stream of stored
// (uncompressed) deflate blocks, which needs no compressor and is the same bytes on
// every run. Every number in a PNG is big-endian.

struct BigEndian {
    std::vector<std::uint8_t> data;
    void u8(unsigned v) { data.push_back(std::uint8_t(v)); }
    void u32(std::uint32_t v) { for (int shift = 24; shift >= 0; shift -= 8) u8(v >> shift & 0xFF); }
    void bytes(const std::vector<std::uint8_t>& more) { data.insert(data.end(), more.begin(), more.end()); }
};

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

void pngChunk(BigEndian& out, const char* type, const std::vector<std::uint8_t>& body)
{
    out.u32(std::uint32_t(body.size()));
    const std::size_t typeAt = out.data.size();
    for (int i = 0; i < 4; ++i) out.u8(std::uint8_t(type[i]));
    out.bytes(body);
    out.u32(crc32(out.data.data() + typeAt, out.data.size() - typeAt));
}

std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw)
{
    constexpr std::size_t kBlock = 65535;
    BigEndian z;
    z.u8(0x78);   // deflate, 32 KiB window
    z.u8(0x01);   // no preset dictionary, fastest; 0x7801 is a multiple of 31
    std::size_t at = 0;
    do {
        const auto length = unsigned(std::min(kBlock, raw.size() - at));
        z.u8(at + length == raw.size() ? 1 : 0);   // last block?, stored
        z.u8(length & 0xFF);                       // LEN and NLEN are little-endian
        z.u8(length >> 8);
        z.u8(~length & 0xFF);
        z.u8((~length >> 8) & 0xFF);
        z.data.insert(z.data.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + length));
        at += length;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    z.u32(b << 16 | a);
    return z.data;
}

std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    BigEndian header;
    header.u32(std::uint32_t(width));
    header.u32(std::uint32_t(height));
    header.u8(8);   // bits per channel
    header.u8(6);   // RGBA
    header.u8(0);   // deflate
    header.u8(0);   // adaptive filtering, of which every row uses "none"
    header.u8(0);   // not interlaced

    std::vector<std::uint8_t> rows;
    const std::size_t stride = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        const auto row = rgba.begin() + std::ptrdiff_t(stride * std::size_t(y));
        rows.insert(rows.end(), row, row + std::ptrdiff_t(stride));
    }

    BigEndian png;
    png.bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    pngChunk(png, "IHDR", header.data);
    pngChunk(png, "IDAT", zlibStored(rows));
    pngChunk(png, "IEND", {});
    return png.data;
}

// ---------------------------------------------------------------------------------
// ICO writing, for the Windows program's icon: one image for each size Windows shows,
// from the caption's 16 px to Explorer's largest view at 256 px, with the sizes between
// that its views take at higher resolutions. Every image is a 32-bit bitmap with alpha,
// the form every version of Windows reads: a BITMAPINFOHEADER whose height counts the
// colour rows and the 1-bit mask below them together, both stored bottom-up.

constexpr int kIcoSizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 256};

std::vector<std::uint8_t> encodeIcoImage(int size, const std::vector<std::uint8_t>& rgba)
{
    const auto side = std::size_t(size);
    const std::uint32_t maskStride = (std::uint32_t(size) + 31) / 32 * 4;
    Bytes out;
    out.u32(40);
    out.i32(size);
    out.i32(2 * size);
    out.u16(1);
    out.u16(32);
    out.u32(kBiRgb);
    out.u32(std::uint32_t(side * side * 4) + maskStride * std::uint32_t(size));
    out.i32(0);
    out.i32(0);
    out.u32(0);
    out.u32(0);
    for (std::size_t row = side; row-- > 0;)
        for (std::size_t x = 0; x < side; ++x) {
            const std::uint8_t* p = &rgba[(row * side + x) * 4];
            out.u8(p[2]);
            out.u8(p[1]);
            out.u8(p[0]);
            out.u8(p[3]);
        }
    // The mask marks the fully transparent pixels, for whatever draws the icon without
    // its alpha.
    for (std::size_t row = side; row-- > 0;) {
        const std::size_t rowStart = out.data.size();
        for (std::size_t x = 0; x < side; x += 8) {
            unsigned bits = 0;
            for (std::size_t b = 0; b < 8 && x + b < side; ++b)
                if (rgba[(row * side + x + b) * 4 + 3] == 0) bits |= 0x80u >> b;
            out.u8(bits);
        }
        while (out.data.size() - rowStart < maskStride) out.u8(0);
    }
    return out.data;
}

std::vector<std::uint8_t> encodeIco(const FishDesign& f)
{
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : kIcoSizes) images.push_back(encodeIcoImage(size, renderIcon(f, size)));

    Bytes out;
    out.u16(0);   // reserved
    out.u16(1);   // an icon, not a cursor
    out.u16(unsigned(images.size()));
    auto offset = std::uint32_t(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto side = unsigned(kIcoSizes[i] % 256);   // a byte each; 0 stands for 256
        out.u8(side);
        out.u8(side);
        out.u8(0);    // no palette
        out.u8(0);    // reserved
        out.u16(1);   // planes
        out.u16(32);  // bits per pixel
        out.u32(std::uint32_t(images[i].size()));
        out.u32(offset);
        offset += std::uint32_t(images[i].size());
    }
    for (const auto& image : images) out.data.insert(out.data.end(), image.begin(), image.end());
    return out.data;
}

// ---------------------------------------------------------------------------------
// BMP reading, for --check. Deliberately general (either header placement of the
// masks, either row order, short palettes) rather than mirroring the writer.

struct Decoded {
    int width = 0, height = 0, bitsPerPixel = 0;
    std::vector<Rgb> pixels;   // row-major, top row first
};

std::uint32_t readU32(const std::vector<std::uint8_t>& d, std::size_t at)
{
    if (at + 4 > d.size()) throw std::runtime_error("file is truncated");
    return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
           std::uint32_t(d[at + 3]) << 24;
}

unsigned readU16(const std::vector<std::uint8_t>& d, std::size_t at)
{
    if (at + 2 > d.size()) throw std::runtime_error("file is truncated");
    return unsigned(d[at]) | unsigned(d[at + 1]) << 8;
}

std::uint8_t maskedChannel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0) return 0;
    const std::uint32_t value = (pixel & mask) >> std::countr_zero(mask);
    const std::uint32_t max = mask >> std::countr_zero(mask);
    return std::uint8_t((value * 255 + max / 2) / max);
}

Decoded decodeBmp(const std::vector<std::uint8_t>& d)
{
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') throw std::runtime_error("not a BMP file");
    const std::uint32_t offBits = readU32(d, 10);
    const std::uint32_t infoSize = readU32(d, 14);
    const auto width = std::int32_t(readU32(d, 18));
    const auto rawHeight = std::int32_t(readU32(d, 22));
    const unsigned bpp = readU16(d, 28);
    const std::uint32_t compression = readU32(d, 30);
    const std::uint32_t coloursUsed = readU32(d, 46);
    if (infoSize < 40) throw std::runtime_error("unsupported info header");
    if (width <= 0 || rawHeight == 0) throw std::runtime_error("bad dimensions");
    if (compression != kBiRgb && !(compression == kBiBitfields && (bpp == 16 || bpp == 32)))
        throw std::runtime_error("unsupported compression");

    std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    std::size_t paletteAt = 14 + infoSize;
    if (compression == kBiBitfields) {
        for (int i = 0; i < 3; ++i) masks[i] = readU32(d, 54 + 4 * std::size_t(i));
        if (infoSize == 40) paletteAt += 12;
    }
    std::vector<Rgb> palette;
    if (bpp <= 8) {
        const std::uint32_t count = coloursUsed ? coloursUsed : 1u << bpp;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t e = readU32(d, paletteAt + 4 * std::size_t(i));
            palette.push_back({std::uint8_t(e >> 16), std::uint8_t(e >> 8), std::uint8_t(e)});
        }
    }

    Decoded img{width, std::abs(rawHeight), int(bpp), {}};
    const std::size_t stride = (std::size_t(width) * bpp + 31) / 32 * 4;
    if (offBits + stride * img.height > d.size()) throw std::runtime_error("pixel data is truncated");
    img.pixels.resize(std::size_t(width) * img.height);
    for (int row = 0; row < img.height; ++row) {
        const int y = rawHeight < 0 ? row : img.height - 1 - row;
        const std::uint8_t* p = d.data() + offBits + stride * row;
        for (int x = 0; x < width; ++x) {
            Rgb& out = img.pixels[std::size_t(y) * width + x];
            std::size_t entry = 0;
            switch (bpp) {
            case 1: entry = (p[x / 8] >> (7 - x % 8)) & 1; break;
            case 4: entry = (p[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
            case 8: entry = p[x]; break;
            case 24: out = {p[3 * x + 2], p[3 * x + 1], p[3 * x]}; continue;
            case 32: {
                const std::uint32_t v = readU32(d, std::size_t(p - d.data()) + 4 * std::size_t(x));
                out = {maskedChannel(v, masks[0]), maskedChannel(v, masks[1]), maskedChannel(v, masks[2])};
                continue;
            }
            default: throw std::runtime_error("unsupported bit depth");
            }
            if (entry >= palette.size()) throw std::runtime_error("pixel refers past the palette");
            out = palette[entry];
        }
    }
    return img;
}

// ---------------------------------------------------------------------------------

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void generate(const std::filesystem::path& dir)
{
    for (const FishDesign& f : allFish()) {
        const Picture pic = render(f, f.width, f.height);
        writeFile(dir / f.file, encodeBmp(f, pic));
        std::printf("wrote %s\n", (dir / f.file).string().c_str());
    }
}

// Returns the number of failed checks.
int check(const std::filesystem::path& dir)
{
    int failures = 0;
    for (const FishDesign& f : allFish()) {
        const auto fail = [&](const std::string& why) {
            std::printf("%s: FAIL: %s\n", f.file.c_str(), why.c_str());
            ++failures;
        };
        Decoded img;
        try {
            img = decodeBmp(readFile(dir / f.file));
        } catch (const std::exception& e) {
            fail(e.what());
            continue;
        }
        if (img.width != f.width || img.height != f.height || img.bitsPerPixel != formatOf(f.layout).bitsPerPixel) {
            fail("expected " + std::to_string(f.width) + "x" + std::to_string(f.height) + " at " +
                 std::to_string(formatOf(f.layout).bitsPerPixel) + " bits per pixel");
            continue;
        }

        long fish = 0, nearKey = 0, border = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Rgb c = img.pixels[std::size_t(y) * img.width + x];
                const bool onBorder = x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1;
                if (c == f.key) continue;
                ++fish;
                if (keyDistance(c, f.key) < kMinKeyDistance) ++nearKey;
                if (onBorder) ++border;
            }
        const double coverage = 100.0 * double(fish) / double(img.pixels.size());
        if (border) fail(std::to_string(border) + " border pixels are not the key colour");
        if (nearKey) fail(std::to_string(nearKey) + " fish pixels are close to the key colour");
        if (coverage < 30 || coverage > 70) fail("fish covers " + std::to_string(coverage) + "% of the picture");
        if (render(f, f.width, f.height).pixels != img.pixels)
            fail("pixels differ from a fresh render");

        std::printf("%s: %dx%d, %d bpp, fish %.1f%%, key (%d,%d,%d)\n", f.file.c_str(), img.width,
                    img.height, img.bitsPerPixel, coverage, f.key.r, f.key.g, f.key.b);
    }
    std::printf(failures ? "%d check(s) failed\n" : "all checks passed\n", failures);
    return failures;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 2 && std::string(argv[1]).rfind("--", 0) != 0) {
            generate(argv[1]);
            return 0;
        }
        if (argc == 3 && std::string(argv[1]) == "--check") return check(argv[2]) ? 1 : 0;
        if (argc == 4 && std::string(argv[1]) == "--icon") {
            const std::string_view text = argv[2];
            int size = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
            if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > 1024)
                throw std::runtime_error("icon size must be 1 to 1024 pixels");
            writeFile(argv[3], encodePng(size, size, renderIcon(iconFish(), size)));
            return 0;
        }
        if (argc == 3 && std::string(argv[1]) == "--ico") {
            writeFile(argv[2], encodeIco(iconFish()));
            return 0;
        }
        std::fprintf(stderr, "usage: fishgen <dir> | fishgen --check <dir> | fishgen --icon <size> <file.png> | "
                             "fishgen --ico <file.ico>\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fishgen: %s\n", e.what());
        return 1;
    }
}
