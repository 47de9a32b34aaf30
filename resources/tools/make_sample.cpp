// Draws the sample picture that the Sample buttons resize: a lake among hills
// under a summer sky, with the texture of a photograph, so that a preview
// shows how a real picture turns out. Everything is computed here, so the
// picture is ours to ship. Usage: make_sample OUTPUT.jpg

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int width = 1024;
constexpr int height = 768;
constexpr int jpeg_quality = 90;

struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour operator*(Colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Colour mix(Colour a, Colour b, double t) { return a * (1 - t) + b * t; }

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
double smoothstep(double edge0, double edge1, double x) {
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// A fixed pseudo-random value in [0, 1) for a lattice point.
double hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0x1000000);
}

double value_noise(double x, double y, int seed) {
    const int xi = static_cast<int>(std::floor(x));
    const int yi = static_cast<int>(std::floor(y));
    const double fx = x - xi;
    const double fy = y - yi;
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = hash(xi, yi, seed) * (1 - sx) + hash(xi + 1, yi, seed) * sx;
    const double bottom = hash(xi, yi + 1, seed) * (1 - sx) + hash(xi + 1, yi + 1, seed) * sx;
    return top * (1 - sy) + bottom * sy;
}

// Fractal noise in [0, 1).
double fbm(double x, double y, int seed, int octaves = 6) {
    double sum = 0, amplitude = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += value_noise(x, y, seed + i * 17) * amplitude;
        norm += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    return sum / norm;
}

// Heights of the skyline layers, as a share of the picture's height from the top.
constexpr double water_line = 0.60;
double far_ridge(double u) {
    // Broad shapes, plus sharp crests from folded noise.
    const double crest = 1.0 - std::abs(2.0 * fbm(u * 9.0, 1.5, 13, 5) - 1.0);
    return 0.40 - 0.18 * fbm(u * 2.6, 0.5, 11, 4) - 0.07 * crest + 0.04 * std::sin(u * 3.1 + 0.6);
}
double distant_ridge(double u) { return 0.33 - 0.10 * fbm(u * 4.0, 2.5, 17, 6); }
double near_ridge(double u) { return 0.47 + 0.07 * fbm(u * 4.5, 3.5, 23, 6); }
double shore_line(double u) { return 0.80 + 0.025 * fbm(u * 7.0, 8.0, 31, 4) - 0.03 * u; }

const Colour sun_colour{1.0, 0.93, 0.78};
constexpr double sun_u = 0.74;
constexpr double sun_v = 0.16;

struct Tree {
    double u;       // centre
    double top;     // v of the tip
    double spread;  // half width per unit of height
};

std::vector<Tree> make_trees() {
    std::vector<Tree> trees;
    for (int i = 0; i < 140; ++i) {
        const double u = hash(i, 1, 97);
        const double size = 0.02 + 0.035 * hash(i, 2, 97);
        trees.push_back({u, near_ridge(u) - size, 0.18 + 0.08 * hash(i, 3, 97)});
    }
    return trees;
}

const std::vector<Tree> trees = make_trees();

Colour sky(double u, double v) {
    const double t = std::pow(clamp01(v / water_line), 0.8);
    Colour colour = mix({0.16, 0.36, 0.72}, {0.78, 0.86, 0.94}, t);
    const double du = (u - sun_u) * (double(width) / height);
    const double dv = v - sun_v;
    const double distance = std::sqrt(du * du + dv * dv);
    colour = colour + sun_colour * (0.55 * std::exp(-distance * 9.0));
    if (distance < 0.035) colour = mix(colour, {1.0, 0.98, 0.92}, smoothstep(0.035, 0.028, distance));

    // Clouds: soft, lit from above, thinning towards the horizon.
    const double c = fbm(u * 3.0, v * 9.0, 5, 7);
    const double cover = smoothstep(0.52, 0.74, c) * (1.0 - smoothstep(0.25, 0.5, v));
    const double shade = 0.80 + 0.2 * fbm(u * 6.0, v * 18.0 - 0.3, 7, 4);
    return mix(colour, Colour{0.97, 0.97, 0.99} * shade, cover * 0.9);
}

Colour land_above_water(double u, double v, bool& is_sky) {
    is_sky = false;
    const double near = near_ridge(u);
    for (const Tree& tree : trees) {
        if (v < tree.top || v > near + 0.01) continue;
        const double half = (v - tree.top) * tree.spread * (double(height) / width) * 1.6;
        if (std::abs(u - tree.u) < half) {
            const double light = 0.7 + 0.3 * value_noise(u * 900, v * 700, 41);
            return Colour{0.07, 0.17, 0.10} * light;
        }
    }
    if (v >= near) {
        const double texture = fbm(u * 40, v * 60, 43, 5);
        const double depth = smoothstep(near, water_line, v);
        return mix(Colour{0.20, 0.38, 0.20}, Colour{0.12, 0.26, 0.14}, depth) * (0.75 + 0.5 * texture);
    }
    const double far = far_ridge(u);
    if (v >= far) {
        // Gullies run down the slopes: noise stretched downwards and bent a little.
        const double bend = 0.04 * fbm(u * 6, v * 6, 49, 3);
        const double gully = fbm((u + bend) * 26, v * 13, 51, 6);
        const double below_crest = (v - far) / std::max(0.02, near - far);
        const double light = clamp01(0.3 + 1.6 * (gully - 0.45) + 0.2 * (1.0 - below_crest));
        Colour colour = mix(Colour{0.20, 0.23, 0.29}, Colour{0.56, 0.57, 0.60}, light);
        // Snow on the crests, reaching further down in the gullies' light streaks.
        const double snow_depth = 0.025 + 0.05 * smoothstep(0.5, 0.7, gully);
        const double snow = smoothstep(snow_depth, snow_depth * 0.4, v - far) * smoothstep(0.33, 0.22, far);
        colour = mix(colour, Colour{0.95, 0.96, 0.99} * (0.85 + 0.15 * light), snow);
        // Haze: the range fades into the sky towards its foot.
        return mix(colour, sky(u, water_line * 0.98), 0.08 + 0.32 * smoothstep(far, near + 0.02, v));
    }
    const double distant = distant_ridge(u);
    if (v >= distant) {
        const double texture = fbm(u * 20, v * 30, 57, 4);
        return mix(Colour{0.55, 0.63, 0.75} * (0.9 + 0.2 * texture), sky(u, water_line * 0.9), 0.45);
    }
    is_sky = true;
    return sky(u, v);
}

Colour scene(double u, double v) {
    bool is_sky = false;
    const double shore = shore_line(u);
    if (v < water_line) return land_above_water(u, v, is_sky);
    if (v < shore) {
        // The lake mirrors what stands above it, broken by ripples.
        const double ripple = 0.006 * std::sin(v * 420.0 + 6.0 * fbm(u * 8, v * 40, 61, 3)) *
                              (0.3 + (v - water_line) / (shore - water_line));
        const double mirrored = water_line - (v - water_line) * 1.15;
        Colour reflected = land_above_water(u + ripple, std::max(0.0, mirrored), is_sky);
        Colour water = mix(reflected, Colour{0.10, 0.24, 0.36}, 0.35 + 0.25 * (v - water_line) / (shore - water_line));
        // The sun's glitter on the water.
        const double glitter =
            std::exp(-std::abs(u - sun_u) * 18.0) * smoothstep(0.72, 0.92, value_noise(u * 260, v * 900, 67));
        return water + sun_colour * (0.6 * glitter);
    }
    // Meadow in front, with grass blades and scattered flowers.
    const double blades = fbm(u * 220, v * 35, 71, 4);
    const double patches = fbm(u * 6, v * 8, 73, 4);
    Colour grass = mix(Colour{0.28, 0.46, 0.14}, Colour{0.45, 0.58, 0.20}, patches) * (0.6 + 0.7 * blades);
    const int cell_x = static_cast<int>(u * 180);
    const int cell_y = static_cast<int>(v * 140);
    if (hash(cell_x, cell_y, 79) > 0.93) {
        const double fx = u * 180 - cell_x - 0.5;
        const double fy = v * 140 - cell_y - 0.5;
        if (fx * fx + fy * fy < 0.06) {
            const double kind = hash(cell_x, cell_y, 83);
            const Colour petal = kind < 0.4   ? Colour{0.95, 0.85, 0.20}
                                 : kind < 0.7 ? Colour{0.92, 0.92, 0.95}
                                              : Colour{0.85, 0.25, 0.30};
            grass = mix(grass, petal, 0.9);
        }
    }
    return grass * (1.0 - 0.25 * smoothstep(shore, 1.0, v));
}

struct Unload {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample OUTPUT.jpg\n");
        return 2;
    }
    std::unique_ptr<FIBITMAP, Unload> bitmap(FreeImage_Allocate(width, height, 24));
    if (!bitmap) return 1;

    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);  // FreeImage rows run bottom-up
        for (int x = 0; x < width; ++x) {
            Colour sum;
            for (int sy = 0; sy < 2; ++sy) {  // 2 x 2 samples smooth the edges
                for (int sx = 0; sx < 2; ++sx) {
                    sum = sum + scene((x + 0.25 + 0.5 * sx) / width, (y + 0.25 + 0.5 * sy) / height);
                }
            }
            Colour pixel = sum * 0.25;
            // A lens darkens the corners a little; film adds grain.
            const double du = x / double(width) - 0.5;
            const double dv = y / double(height) - 0.5;
            pixel = pixel * (1.0 - 0.35 * (du * du + dv * dv));
            const double grain = (hash(x, y, 101) - 0.5) * 0.035;
            pixel = pixel + Colour{grain, grain, grain};
            BYTE* p = row + x * 3;
            p[FI_RGBA_RED] = static_cast<BYTE>(std::lround(clamp01(pixel.r) * 255));
            p[FI_RGBA_GREEN] = static_cast<BYTE>(std::lround(clamp01(pixel.g) * 255));
            p[FI_RGBA_BLUE] = static_cast<BYTE>(std::lround(clamp01(pixel.b) * 255));
        }
    }
    if (!FreeImage_Save(FIF_JPEG, bitmap.get(), argv[1], jpeg_quality)) {
        std::fprintf(stderr, "make_sample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
