#include "frame/SimplexNoise.h"

namespace {

// The gradients of 3D simplex noise; only x and y are used.
const int kGrad3[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                           {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};

// Ken Perlin's reference permutation of 0 to 255.
const unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The published code reads a table of the permutation written twice; masking is the same lookup.
int Perm(int i) { return kPermutation[i & 255]; }

// Keeps the float-to-int conversions defined for any input (NaN reads as 0).
float Bounded(float v) {
    if (!(v == v)) return 0.0f;
    const float kLimit = 1.0e6f;
    return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v);
}

// Truncates, minus one when the value is not above 0 (0 itself included), as the published code.
int FastFloor(float v) { return v > 0.0f ? static_cast<int>(v) : static_cast<int>(v) - 1; }

float Corner(int gradient, float x, float y) {
    float t = 0.5f - x * x - y * y;
    if (t < 0.0f) return 0.0f;
    t *= t;
    return t * t *
           (static_cast<float>(kGrad3[gradient][0]) * x + static_cast<float>(kGrad3[gradient][1]) * y);
}

}  // namespace

float SimplexNoise2D(float xin, float yin) {
    xin = Bounded(xin);
    yin = Bounded(yin);
    const float kSkew = 0.3660254f;     // 0.5 (sqrt(3) - 1)
    const float kUnskew = 0.21132487f;  // (3 - sqrt(3)) / 6
    const float s = (xin + yin) * kSkew;
    const int i = FastFloor(xin + s);
    const int j = FastFloor(yin + s);
    const float t = static_cast<float>(i + j) * kUnskew;
    const float x0 = xin - (static_cast<float>(i) - t);
    const float y0 = yin - (static_cast<float>(j) - t);

    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = x0 > y0 ? 0 : 1;
    const float x1 = x0 - static_cast<float>(i1) + kUnskew;
    const float y1 = y0 - static_cast<float>(j1) + kUnskew;
    const float x2 = x0 - 1.0f + 2.0f * kUnskew;
    const float y2 = y0 - 1.0f + 2.0f * kUnskew;

    // Masked, not %: cells of negative coordinates must not index below the table.
    const int ii = i & 255;
    const int jj = j & 255;
    const int g0 = Perm(ii + Perm(jj)) % 12;
    const int g1 = Perm(ii + i1 + Perm(jj + j1)) % 12;
    const int g2 = Perm(ii + 1 + Perm(jj + 1)) % 12;

    return 70.0f * (Corner(g0, x0, y0) + Corner(g1, x1, y1) + Corner(g2, x2, y2));
}
