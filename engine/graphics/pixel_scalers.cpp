/*
 * Doubles a picture by letting each source pixel fill a 2 x 2 block of a new pixmap. Block first
 * applies equality rules to the direct neighbours, then a brightness pass that changes only
 * quarters still equal to the centre colour. The three public functions differ just in the variant
 * they hand to TScaler, which selects the brightness rules. Pixels are read from the source and
 * written to the output, so a block never sees the result of another.
 */
#include "engine/graphics/pixel_scalers.h"

#include <cstdlib>
#include <optional>

namespace {

enum class TVariant { Base, HQ, SQ };

// Plain mean of the three channels with alpha ignored: pure red gives 255 / 3 = 85.
int Brightness(uint32_t p) { return static_cast<int>((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3); }

// A pixel two away may lie outside the picture; such a pixel equals nothing.
bool Same(uint32_t a, std::optional<uint32_t> b) { return b && *b == a; }

// Holds a reference to the source, so it must not outlive the pixmap; the public functions create
// and use it within one expression.
class TScaler {
public:
    TScaler(const TPixmap& source, TVariant variant) : src_(source), variant_(variant) {}

    std::shared_ptr<TPixmap> Run()
    {
        int w = src_.Width(), h = src_.Height();
        auto out = TPixmap::Create(2 * w, 2 * h);
        uint32_t* dst = out->Words();
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                uint32_t e[4];
                Block(x, y, e);
                // Start of the block's two output rows: for w = 10 and y = 3, row0 is 120 and row1
                // is 140.
                std::size_t row0 = static_cast<std::size_t>(2 * y) * (2 * w), row1 = row0 + 2 * w;
                dst[row0 + 2 * x] = e[0];
                dst[row0 + 2 * x + 1] = e[1];
                dst[row1 + 2 * x] = e[2];
                dst[row1 + 2 * x + 1] = e[3];
            }
        return out;
    }

private:
    uint32_t At(int x, int y) const { return src_.Words()[static_cast<std::size_t>(y) * src_.Width() + x]; }
    std::optional<uint32_t> Far(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= src_.Width() || y >= src_.Height()) return std::nullopt;
        return At(x, y);
    }

    void Block(int x, int y, uint32_t e[4]) const
    {
        const uint32_t E = At(x, y);
        e[0] = e[1] = e[2] = e[3] = E;
        int w = src_.Width(), h = src_.Height();
        // Border pixels stay plain copies because they lack a neighbour on some side and At checks
        // no bounds. Past this line everything one pixel away can be read directly. A picture up
        // to two pixels wide or high is therefore simply doubled.
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return;
        // B is above the centre, H below, D left and F right; e[0] to e[3] are the top left, top
        // right, bottom left and bottom right quarters.
        const uint32_t B = At(x, y - 1), H = At(x, y + 1), D = At(x - 1, y), F = At(x + 1, y);
        auto P = [&](int dx, int dy) { return At(x + dx, y + dy); };  // one away: always inside here
        // Equal opposite neighbours point to no single corner, so neither pass changes such a
        // block.
        bool blocked = D == F || B == H;
        if (!blocked && (B == D || B == F || H == D || H == F)) {
            // Each branch fills the quarter between two equal neighbours. A shallow edge also
            // fills the quarter beside it, a steep one the quarter above or below: with D and H
            // red, red at (x - 2, y) and (x + 1, y + 1) turns both e[2] and e[3] red. If two pairs
            // match at once, the pair containing B wins.
            if (D != B && F != B && D == H) {
                e[2] = D;
                bool corner = Same(D, Far(x - 2, y)) && H == P(1, 1);
                e[3] = corner ? D : E;
                if (!corner && D == P(-1, -1) && Same(H, Far(x, y + 2))) e[0] = D;
            } else if (D != B && F != B && F == H) {
                e[3] = H;
                bool corner = Same(F, Far(x + 2, y)) && H == P(-1, 1);
                e[2] = corner ? H : E;
                if (!corner && F == P(1, -1) && Same(H, Far(x, y + 2))) e[1] = F;
            } else if (D != B && F == B) {
                e[1] = F;
                bool corner = Same(F, Far(x + 2, y)) && B == P(-1, -1);
                e[0] = corner ? F : E;
                if (!corner && F == P(1, 1) && Same(B, Far(x, y - 2))) e[3] = F;
            } else if (D == B) {
                e[0] = B;
                bool corner = Same(D, Far(x - 2, y)) && B == P(1, -1);
                e[1] = corner ? B : E;
                if (!corner && D == P(-1, 1) && Same(B, Far(x, y - 2))) e[2] = D;
            }
        }
        if (variant_ == TVariant::SQ) BrightnessSQ(E, B, H, D, F, P, blocked, e);
        else BrightnessEX(E, B, H, D, F, P, blocked, e);
    }

    // Fills a corner whose neighbours differ in colour but lie within 40 in brightness, while the
    // centre is 40 or more from the one tested. With B at 100, D at 120 and E at 200, e[0] becomes
    // D if the other conditions hold. HQ leaves the corner alone when the diagonal pixel equals
    // the centre.
    template <class Neighbour>
    void BrightnessEX(uint32_t E, uint32_t B, uint32_t H, uint32_t D, uint32_t F, Neighbour P, bool blocked, uint32_t e[4]) const
    {
        constexpr int m = 40;
        int bE = Brightness(E), bB = Brightness(B), bD = Brightness(D), bF = Brightness(F), bH = Brightness(H);
        auto near = [](int a, int b) { return std::abs(a - b) < m; };
        auto far = [](int a, int b) { return std::abs(a - b) >= m; };
        bool hq = variant_ == TVariant::HQ;
        if (D != B && e[0] == E && near(bB, bD) && far(bE, bB) && F != B && F != H && !blocked && (!hq || E != P(-1, -1))) e[0] = D;
        if (F != B && e[1] == E && near(bB, bF) && far(bE, bF) && D != B && F != H && !blocked && (!hq || E != P(1, -1))) e[1] = B;
        if (D != H && e[2] == E && near(bH, bD) && far(bE, bD) && D != B && F != H && !blocked && (!hq || E != P(-1, 1))) e[2] = H;
        if (F != H && e[3] == E && near(bF, bH) && far(bE, bH) && F != B && D != H && !blocked && (!hq || E != P(1, 1))) e[3] = F;
    }

    template <class Neighbour>
    void BrightnessSQ(uint32_t E, uint32_t B, uint32_t H, uint32_t D, uint32_t F, Neighbour P, bool blocked, uint32_t e[4]) const
    {
        constexpr int m = 70;
        int bE = Brightness(E), bB = Brightness(B), bD = Brightness(D), bF = Brightness(F), bH = Brightness(H);
        int cB = HueClass(B), cF = HueClass(F), cD = HueClass(D), cH = HueClass(H);
        auto near = [](int a, int b) { return std::abs(a - b) < m; };
        auto far = [](int a, int b) { return std::abs(a - b) >= m; };
        // Classes 5 and 6 are similar, 5 and 7 are not; grey, at 20, is similar only to itself.
        auto similar = [](int c1, int c2) { return c2 != 0 && std::abs(c1 - c2) <= 1; };
        if (D != B && e[0] == E && near(bB, bD) && (far(bE, bB) || far(bE, bD)) && F != B && H != F && !blocked &&
            similar(cB, cD) && E != P(-1, -1))
            e[0] = D;
        if (F != B && e[1] == E && near(bB, bF) && far(bE, bF) && D != B && H != F && !blocked && similar(cB, cF) &&
            E != P(1, -1))
            e[1] = B;
        // Once the top left quarter holds D or the top right holds B, the bottom quarters are left
        // as they are.
        blocked = blocked || e[0] == D || e[1] == B;
        if (D != H && e[2] == E && near(bH, bD) && (far(bE, bD) || far(bE, bH)) && D != B && H != F && !blocked &&
            similar(cD, cH) && E != P(-1, 1))
            e[2] = H;
        if (F != H && e[3] == E && near(bF, bH) && (far(bE, bH) || far(bE, bF)) && F != B && D != H && !blocked &&
            similar(cF, cH) && E != P(1, 1))
            e[3] = F;
    }

    const TPixmap& src_;
    TVariant variant_;
};

}  // namespace

// Steps round the colour wheel, treating channels within 21 as about equal: pure red gives 1,
// green 5 and blue 9. The first matching test decides, which matters where bands touch: (121, 100,
// 110) fits both grey and class 11 and comes out as grey.
int HueClass(uint32_t pixel)
{
    const int r = static_cast<int>((pixel >> 16) & 0xFF), g = static_cast<int>((pixel >> 8) & 0xFF), b = static_cast<int>(pixel & 0xFF);
    const int t = 21;
    if (r <= g + t && r >= g - t && r <= b + t && r >= b - t) return 20;
    if (r > g + t && r - t >= b && b >= g + t) return 12;
    if (r <= b + t && r >= b - t && r >= g + t) return 11;
    if (b > g + t && r <= b - t && r >= g + t) return 10;
    if (b > r + t && b > g + t && r < g + t && r > g - t) return 9;
    if (b > r + t && b - t >= g && g >= r + t) return 8;
    if (g <= b + t && g >= b - t && b >= r + t) return 7;
    if (g > r + t && g - t >= b && b >= r + t) return 6;
    if (g > r + t && g > b + t && r < b + t && r > b - t) return 5;
    if (g > b + t && r <= g - t && r >= b + t) return 4;
    if (r <= g + t && r >= g - t && r >= b + t) return 3;
    if (r > b + t && r - t >= g && g >= b + t) return 2;
    if (r > g + t && r > b + t && g < b + t && g > b - t) return 1;
    return 0;
}

std::shared_ptr<TPixmap> ScaleEX(const TPixmap& pixmap) { return TScaler(pixmap, TVariant::Base).Run(); }
std::shared_ptr<TPixmap> ScaleEX_HQ(const TPixmap& pixmap) { return TScaler(pixmap, TVariant::HQ).Run(); }
std::shared_ptr<TPixmap> ScaleEX_SQ(const TPixmap& pixmap) { return TScaler(pixmap, TVariant::SQ).Run(); }
