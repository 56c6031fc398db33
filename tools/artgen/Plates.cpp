/*
 * Paints the two complete front plates, each as one opaque image built up in layers. A smooth base
 * colour is computed per pixel, surface noise is added to it, and then edges, scales, legends,
 * meter frame and screws are drawn through a juce::Graphics. The meter card goes on last, because
 * the frame first fills the window it sits in. Surface variation comes from hashNoise keyed by
 * position and fixed seeds, not from a running generator, so drawing order does not change the
 * texture. Meter geometry comes from the layouts in Geometry.h, while other positions are literal
 * pixels of the 1920-wide canvas.
 */
#include "Plates.h"

#include "Controls.h"

#include <cmath>

namespace qx::artgen
{
namespace
{
constexpr float pi = 3.14159265358979f;

float valueNoise1(float x, int row, uint32_t seed)
{
    // floor, unlike a plain cast, also rounds negative x downwards, so t stays within 0 to 1 on
    // both sides of zero.
    int i = (int)std::floor(x);
    float t = x - (float)i;
    // Smoothstep: the blend is flat at both ends, so neighbouring cells join without a visible
    // kink. For x = 45 / 260, t is 0.173 and becomes about 0.08, so the result is still 92 % the
    // left-hand value. The row is only hashed, never blended, which leaves adjacent rows
    // unrelated.
    t = t * t * (3 - 2 * t);
    return hashNoise(i, row, seed) * (1 - t) + hashNoise(i + 1, row, seed) * t;
}

float valueNoise2(float x, float y, uint32_t seed)
{
    // The same smoothing in both directions: the four lattice corners around the point are blended
    // along x first, then the two results along y. Unlike valueNoise1, this gives soft blobs
    // without a direction.
    int i = (int)std::floor(x), j = (int)std::floor(y);
    float tx = x - (float)i, ty = y - (float)j;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = hashNoise(i, j, seed), b = hashNoise(i + 1, j, seed), c = hashNoise(i, j + 1, seed),
          d = hashNoise(i + 1, j + 1, seed);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

// Horizontally brushed aluminium: long streaks that differ from row to row.
float brushed(int x, int y, uint32_t seed)
{
    // Dividing x by 260, 45 and 7 gives streaks of about those lengths in pixels, the longest
    // being the strongest. Passing y as the row gives every pixel line its own streaks.
    // Subtracting 0.5 centres noise in the range 0 to 1 on zero, so the texture does not shift the
    // plate's mean brightness. Each layer takes its own seed so that the patterns do not line up.
    float v = (valueNoise1(x / 260.0f, y, seed) - 0.5f) * 0.050f;
    v += (valueNoise1(x / 45.0f, y, seed + 1) - 0.5f) * 0.035f;
    v += (valueNoise1(x / 7.0f, y, seed + 2) - 0.5f) * 0.018f;
    // Hashed on y alone, so it is one constant offset for the whole pixel row.
    v += (hashNoise(y, 0, seed + 3) - 0.5f) * 0.020f;
    v += (valueNoise2(x / 400.0f, y / 400.0f, seed + 4) - 0.5f) * 0.03f;
    return v;
}

// Satin paint over cast metal: fine grain and a faint cloudiness.
float painted(int x, int y, uint32_t seed)
{
    // The three layers are single-pixel grain, 3-pixel mottling and 90-pixel clouds. With noise
    // between 0 and 1 their sum stays within ±0.026, about 6.6 of 255 levels, which matters on a
    // plate as dark as 0.08.
    float v = (hashNoise(x, y, seed) - 0.5f) * 0.020f;
    v += (valueNoise2(x / 3.0f, y / 3.0f, seed + 1) - 0.5f) * 0.016f;
    v += (valueNoise2(x / 90.0f, y / 90.0f, seed + 2) - 0.5f) * 0.016f;
    return v;
}

// A pan-head screw at (x, y): chrome head with a cross.
void drawScrew(juce::Graphics& g, float x, float y, float radius, uint32_t seed)
{
    // Recorded in plate coordinates, before the local image comes into play. The box covers the
    // head but not its shadow: radius 8 at (34, 34) gives a 16 by 16 box starting at (26, 26).
    recordMark({"screw", {x - radius, y - radius, 2.0f * radius, 2.0f * radius}, true});
    // 2.6 radii leave room for the shadow ring, which ends at 1.28 radii. For radius 8 the image
    // is 21 pixels wide, so c is 10.5 and the shadow stops at 10.24, just inside the edge.
    const int size = (int)std::ceil(radius * 2.6f);
    const float c = size / 2.0f;
    juce::Image head = blank(size, size, true);
    Profile p = [=](float r, float)
    {
        Surface s;
        float f = r / radius;
        if (f < 1.0f)
        {
            s.colour = Rgb::grey(0.70f);
            // The fourth power keeps the middle nearly flat and rolls the rim over steeply: the
            // slope is 0.225 at half the radius and 1.35 radians at the edge.
            s.slope = 0.15f + 1.2f * std::pow(f, 4.0f);
            s.chrome = 0.75f;
            s.specular = 0.4f;
            s.shininess = 30;
        }
        else
        {
            // Beyond the head, t runs from 0 at the rim to 1 at 1.28 radii. The squared falloff
            // takes the opacity from 0.5 at the rim through 0.125 halfway to 0 at the outer edge.
            float t = juce::jlimit(0.0f, 1.0f, (f - 1.0f) / 0.28f);
            s.colour = Rgb::grey(0);
            s.alpha = 0.5f * (1 - t) * (1 - t);
            // Keeps the shadow plain black; with lighting on, it would be shaded like a surface.
            s.lit = false;
        }
        return s;
    };
    // Must run before the cross is drawn, since shadeLathe replaces the pixels in its band rather
    // than blending with them.
    shadeLathe(head, 0, 0, size, c, c, p, 0.0f, c, 3, 0.0f);
    {
        juce::Graphics hg(head);
        // The angle is hashed from the screw's position, so screws sharing a seed can still point
        // different ways, and each keeps its angle from run to run.
        const float turn = hashNoise((int)x, (int)y, seed) * pi;
        juce::Path cross;
        const float w = radius * 0.22f, l = radius * 0.62f;
        cross.addRectangle(-l, -w / 2, 2 * l, w);
        cross.addRectangle(-w / 2, -l, w, 2 * l);
        cross.applyTransform(juce::AffineTransform::rotation(turn).translated(c, c));
        // A pale copy goes down first, shifted right and down, and the dark cross then covers most
        // of it. The sliver left over looks like light on the far edge of a recess.
        hg.setColour(juce::Colour(0x70ffffff));
        hg.fillPath(cross, juce::AffineTransform::translation(0.5f, 0.7f));
        hg.setColour(juce::Colour(0xff1c1c1e));
        hg.fillPath(cross);
    }
    g.drawImageAt(head, (int)std::round(x - c), (int)std::round(y - c));
}

// Adds amount(x, y) to the pixels of area, in plate coordinates, where 1.0 stands for the full 255
// levels. The image must be in RGB format, because the pixels are accessed as juce::PixelRGB, and
// area must lie inside it, because nothing is clipped here.
void applyTexture(juce::Image& plate, juce::Rectangle<int> area, const std::function<float(int, int)>& amount)
{
    juce::Image::BitmapData data(plate, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            auto* p = reinterpret_cast<juce::PixelRGB*>(data.getPixelPointer(x, y));
            const float k = amount(x, y);
            // The same offset goes to all three channels, so the texture changes brightness and
            // hardly the hue. Clamping comes before the narrowing cast: 250 with k = 0.03 gives
            // 258, which becomes 255 instead of wrapping round to 2.
            auto ch = [&](uint8_t v) { return (uint8_t)juce::jlimit(0, 255, (int)std::lround(v + k * 255.0f)); };
            p->setARGB(255, ch(p->getRed()), ch(p->getGreen()), ch(p->getBlue()));
        }
}

void plateEdges(juce::Graphics& g, int w, int h, float light, float dark)
{
    g.setColour(juce::Colour::fromFloatRGBA(1, 1, 1, light));
    g.fillRect(0.0f, 0.0f, (float)w, 2.0f);
    g.fillRect(0.0f, 0.0f, 2.0f, (float)h);
    // Drawn after the light edges, so the dark ones win in the top right and bottom left corners,
    // where the two overlap.
    g.setColour(juce::Colour::fromFloatRGBA(0, 0, 0, dark));
    g.fillRect(0.0f, h - 2.0f, (float)w, 2.0f);
    g.fillRect(w - 2.0f, 0.0f, 2.0f, (float)h);
}

// Builds evenly spaced marks: steps + 1 labelled major ones and, if asked for, an unlabelled minor
// one midway between each pair. steps must be at least 1, as it is the divisor. With 6 steps over
// the default sweep the majors are 45 degrees apart, and the first minor falls at -112.5.
std::vector<ScaleMark> linearMarks(int steps, const std::function<juce::String(int)>& label, bool minorBetween,
                                   double start = -135, double sweep = 270)
{
    std::vector<ScaleMark> marks;
    for (int i = 0; i <= steps; ++i)
    {
        marks.push_back({start + sweep * i / steps, label(i), true});
        // No minor mark follows the last major one, as it would lie beyond the end of the sweep.
        if (minorBetween && i < steps)
            marks.push_back({start + sweep * (i + 0.5) / steps, {}, false});
    }
    return marks;
}

// The maker's star: four points with concave sides.
juce::Path fourPointStar(float cx, float cy, float halfHeight, float halfWidth, float waist)
{
    juce::Path p;
    p.startNewSubPath(cx, cy - halfHeight);
    // The control points lie close to the centre and pull the sides inwards; a larger waist makes
    // a fatter star. With half sizes 13 and 8.5 and a waist of 1.6, the middle of this side is at
    // (2.9, -4.1) from the centre, where a straight side would pass (4.25, -6.5).
    p.quadraticTo(cx + waist, cy - waist, cx + halfWidth, cy);
    p.quadraticTo(cx + waist, cy + waist, cx, cy + halfHeight);
    p.quadraticTo(cx - waist, cy + waist, cx - halfWidth, cy);
    p.quadraticTo(cx - waist, cy - waist, cx, cy - halfHeight);
    p.closeSubPath();
    return p;
}

juce::String signedDb(int v)
{
    // juce::String writes the minus sign itself but no plus, so only positive values need one
    // added. Zero stays bare.
    return v > 0 ? "+" + juce::String(v) : juce::String(v);
}
} // namespace

// Draws a ring of ticks and labels around a knob centre, with all radii in pixels from (cx, cy).
// Marks are handled independently, so they may come in any order and at uneven angles.
void drawKnobScale(juce::Graphics& g, float cx, float cy, float tickIn, float tickOut, float labelR,
                   const std::vector<ScaleMark>& marks, float capHeight, juce::Colour ink)
{
    for (const auto& m : marks)
    {
        // Minor ticks start at the same inner radius but have 55 % of the length: with radii 112
        // and 122 they end at 117.5.
        const float out = m.major ? tickOut : tickIn + (tickOut - tickIn) * 0.55f;
        const float w = m.major ? std::max(1.3f, capHeight * 0.16f) : std::max(1.0f, capHeight * 0.11f);
        juce::Path tick;
        // Each tick is built upright at 12 o'clock and then turned about the knob's centre. With y
        // pointing down, a positive JUCE rotation is clockwise, the same sense as angleDeg.
        tick.addRectangle(cx - w / 2, cy - out, w, out - tickIn);
        tick.applyTransform(juce::AffineTransform::rotation((float)m.angleDeg * pi / 180.0f, cx, cy));
        g.setColour(ink);
        g.fillPath(tick);
        if (m.label.isNotEmpty())
        {
            auto p = polar(cx, cy, labelR, m.angleDeg);
            // Labels beside the knob's horizontal are pushed out by half their width so they clear the ticks.
            const float width = textWidth(m.label, capHeight, Weight::medium);
            // The sine is 0 at 12 o'clock and 1 at 3 and 9 o'clock, so a label moves out only as
            // far as its width points towards the knob. A label 30 wide with cap height 11.5 at
            // -135 degrees gets 0.707 × (15 - 4.0), about 7.8 pixels.
            const float push = (float)std::abs(std::sin(m.angleDeg * pi / 180.0)) * (width / 2 - capHeight * 0.35f);
            // Without the max, a label narrower than 0.7 cap heights would have a negative push
            // and move in towards the ticks.
            auto q = polar(cx, cy, labelR + std::max(0.0f, push), m.angleDeg);
            juce::ignoreUnused(p);
            drawText(g, m.label, capHeight, Weight::medium, (float)q.x, (float)q.y, ink);
        }
    }
}

// Paints card, scale and glass shadow straight into the plate image. Call it after drawBezel,
// which fills the window as well, and with no Graphics still open on the plate, since the grain is
// written directly to the pixels.
void drawMeterFace(juce::Image& plate, const MeterLayout& m, float numberCap, juce::Colour ink, juce::Colour red,
                   const juce::String& caption)
{
    const juce::Rectangle<float> face((float)m.faceX, (float)m.faceY, (float)m.faceW, (float)m.faceH);
    const float px = (float)m.pivotX, py = (float)m.pivotY;
    const auto radii = meterScaleRadii(m);
    {
        juce::Graphics g(plate);
        // Cream card, a touch warmer and darker towards the edges.
        juce::ColourGradient paper(juce::Colour(0xfff6ecd2), face.getCentreX(), face.getY() + face.getHeight() * 0.55f,
                                   juce::Colour(0xffdccaa2), face.getX(), face.getY(), true);
        // The gradient is radial and reaches its darker colour at the distance of the top left
        // corner. As its centre sits 55 % of the way down, the bottom corners stay slightly
        // lighter than the top ones.
        g.setGradientFill(paper);
        g.fillRect(face);
    }
    // Runs between two separate Graphics objects, so the grain lands on the finished card and the
    // printing that follows stays clean.
    applyTexture(
        plate, face.toNearestInt(),
        [&](int x, int y)
        { return (hashNoise(x, y, 901) - 0.5f) * 0.018f + (valueNoise2(x / 6.0f, y / 6.0f, 902) - 0.5f) * 0.014f; });
    juce::Graphics g(plate);
    g.saveState();
    // The pivot lies below the window, so arcs and ticks are measured from a point outside it. The
    // clip keeps anything that overshoots off the frame.
    g.reduceClipRegion(face.toNearestInt());
    auto arcPath = [&](double a0, double a1, float r)
    {
        juce::Path p;
        // addCentredArc also counts angles clockwise from 12 o'clock, so the results of
        // meterAngleDeg need only be converted to radians.
        p.addCentredArc(px, py, r, r, 0.0f, (float)a0 * pi / 180.0f, (float)a1 * pi / 180.0f, true);
        return p;
    };
    // 137.6 is korrinMeter's tip radius, 128 + 9.6, so unit is 1 there. For opalinMeter, with
    // 181.84, it is about 1.32.
    const float unit = (float)m.tipRadius / 137.6f; // line weights follow the meter's size
    // The law is exponential in dB: -20 lands at about -39.5 degrees, 0 at 19.1 and +3 at 46. The
    // printed arc therefore begins some 6.5 degrees to the right of the needle's left stop at -46.
    const double left = meterAngleDeg(-20), zero = meterAngleDeg(0), right = meterAngleDeg(3);
    // Main arc, and the red band from 0 to +3 just inside it.
    g.setColour(ink);
    g.strokePath(arcPath(left, zero, (float)radii.arc), juce::PathStrokeType(1.3f * unit));
    g.setColour(red);
    g.strokePath(arcPath(zero, right, (float)radii.arc), juce::PathStrokeType(1.3f * unit));
    // The band is 5 units wide and centred 3.2 inside the arc, so its outer edge meets the red
    // line. Butt ends make it stop exactly at 0 and +3 dB.
    g.strokePath(arcPath(zero, right, (float)radii.arc - 3.2f * unit),
                 juce::PathStrokeType(5.0f * unit, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    // A thin inner arc, a calibration line.
    g.setColour(ink.withMultipliedAlpha(0.55f));
    g.strokePath(arcPath(left, right, (float)radii.arc - 12.0f * unit), juce::PathStrokeType(0.8f * unit));

    auto tick = [&](double dB, bool major)
    {
        const double a = meterAngleDeg(dB);
        const float w = (major ? 1.7f : 1.1f) * unit;
        const float outer = (float)(major ? radii.majorOuter : radii.minorOuter);
        juce::Path t;
        // The tick reaches 0.6 units inside the arc's radius, so it overlaps the line and leaves
        // no gap at the join.
        t.addRectangle(px - w / 2, py - outer, w, outer - (float)radii.arc + 0.6f * unit);
        t.applyTransform(juce::AffineTransform::rotation((float)a * pi / 180.0f, px, py));
        g.setColour(dB > 0 ? red : ink);
        g.fillPath(t);
    };
    for (double dB : meterScaleDb)
        tick(dB, true);
    // Minor readings are listed by hand because the printed ones are unevenly spaced in dB. Each
    // lies between two neighbours: -15 falls at about -34.4 degrees, between -39.5 and -25.4.
    for (double dB : {-15.0, -6.0, -4.0, -2.5, -1.5, -0.5, 0.5, 1.5, 2.5})
        tick(dB, false);
    for (double dB : meterScaleDb)
    {
        const double a = meterAngleDeg(dB);
        auto p = polar(px, py, radii.label, a);
        // Numbers are printed without a sign; the minus and plus at the two ends of the scale
        // carry it.
        const juce::String text = juce::String((int)std::abs(dB));
        drawText(g, text, numberCap, dB > 0 ? Weight::semiBold : Weight::medium, (float)p.x, (float)p.y,
                 dB > 0 ? red : ink);
    }
    // End signs and the caption.
    auto lp = polar(px, py, radii.label, left - 6.5);
    // Offset by angle rather than by pixels, so the sign stays on the label circle. The minus ends
    // up at about -46 degrees, level with the needle's left stop.
    drawText(g, "-", numberCap * 1.1f, Weight::semiBold, (float)lp.x, (float)lp.y, ink);
    auto rp = polar(px, py, radii.label, right + 5.5);
    drawText(g, "+", numberCap * 1.1f, Weight::semiBold, (float)rp.x, (float)rp.y, red);
    drawText(g, "VU", numberCap * 1.9f, Weight::semiBold, px, py - (float)radii.arc * 0.55f, ink, Anchor::centre,
             0.08f);
    // An empty caption draws nothing. Otherwise it sits 1.75 cap heights below the centre of the
    // VU mark.
    if (caption.isNotEmpty())
        drawText(g, caption, numberCap * 0.72f, Weight::medium, px, py - (float)radii.arc * 0.55f + numberCap * 1.75f,
                 ink.withMultipliedAlpha(0.7f), Anchor::centre, 0.25f);
    // The glass sits under the bezel's lip: shadow along the top and left of the window.
    juce::ColourGradient top(juce::Colour(0x66000000), 0, face.getY(), juce::Colour(0x00000000), 0,
                             face.getY() + 9 * unit, false);
    // Drawn after the printing, so the shadow falls on numerals and card alike. Past its end point
    // the gradient stays fully transparent, so filling the whole face darkens only a strip; the
    // same holds for the two side shadows.
    g.setGradientFill(top);
    g.fillRect(face);
    juce::ColourGradient side(juce::Colour(0x40000000), face.getX(), 0, juce::Colour(0x00000000),
                              face.getX() + 7 * unit, 0, false);
    g.setGradientFill(side);
    g.fillRect(face);
    juce::ColourGradient side2(juce::Colour(0x30000000), face.getRight(), 0, juce::Colour(0x00000000),
                               face.getRight() - 6 * unit, 0, false);
    g.setGradientFill(side2);
    g.fillRect(face);
    g.restoreState();
}

namespace
{
// The window frame around a meter face: a dark moulded bezel with a bright chamfer.
void drawBezel(juce::Graphics& g, const MeterLayout& m, float border, float bottomExtra, juce::Colour body)
{
    const juce::Rectangle<float> face((float)m.faceX, (float)m.faceY, (float)m.faceW, (float)m.faceH);
    // The border is equal on three sides, and bottomExtra replaces it below. For korrinMeter, 13
    // and 26 turn the 246 by 128 window into a frame of 272 by 167.
    auto outer = juce::Rectangle<float>(face.getX() - border, face.getY() - border, face.getWidth() + 2 * border,
                                        face.getHeight() + border + bottomExtra);
    // Shadow on the plate.
    for (int k = 4; k >= 1; --k)
    {
        // Four faint rectangles are stacked, each smaller and less shifted than the one before.
        // Next to the frame they add up to about 31 % black, while the outermost fringe has a
        // single 9 % layer, which makes a soft edge without a blur.
        g.setColour(juce::Colour::fromFloatRGBA(0, 0, 0, 0.09f));
        g.fillRoundedRectangle(outer.expanded(k * 1.5f).translated(0, k * 1.2f), border * 0.6f + k);
    }
    juce::ColourGradient grad(body.brighter(0.35f), 0, outer.getY(), body.darker(0.6f), 0, outer.getBottom(), false);
    g.setGradientFill(grad);
    g.fillRoundedRectangle(outer, border * 0.6f);
    // Chamfer: light from above.
    g.setColour(juce::Colour(0x40ffffff));
    g.drawRoundedRectangle(outer.reduced(0.75f), border * 0.6f, 1.5f);
    // Three pixels of this lip remain visible once the meter card covers the middle. Its gradient
    // runs dark to light, opposite to the frame's, so the window looks sunk in.
    auto lip = face.expanded(3.0f);
    juce::ColourGradient lipGrad(juce::Colour(0xff0a0a0a), 0, lip.getY(), juce::Colour(0xff5a5a5c), 0, lip.getBottom(),
                                 false);
    g.setGradientFill(lipGrad);
    g.fillRoundedRectangle(lip, 3.0f);
}
} // namespace

//==============================================================================
juce::Image drawKorrinPlate()
{
    // Positions below are literal pixels of this canvas, and the height is repeated as 354 in the
    // gradient, so a new size means changing both.
    const int W = 1920, H = 354;
    juce::Image plate = blank(W, H, false);
    // Satin black paint, lit a little from above.
    fillPixels(plate,
               [](int, int y)
               {
                   // Brightness falls from 0.105 at the top to 0.080 at the bottom. Green and blue
                   // are scaled down slightly, which makes the black a little warm.
                   float v = 0.105f - 0.025f * (float)y / 354.0f;
                   return Rgb{v, v * 0.99f, v * 0.97f};
               });
    // Applied before any printing; run later, it would speckle the legends too.
    applyTexture(plate, {0, 0, W, H}, [](int x, int y) { return painted(x, y, 17); });

    const juce::Colour ink(0xffebe5d6), dim(0xffa59f92), accent(0xffe8913f);
    {
        juce::Graphics g(plate);
        plateEdges(g, W, H, 0.10f, 0.5f);
        // Engraved rule framing the control area.
        g.setColour(juce::Colour(0x30000000));
        // A dark line with a lighter one shifted a pixel right and down reads as a groove lit from
        // above. The dividers below use the same pairing.
        g.drawRoundedRectangle(14.5f, 14.5f, W - 29.0f, H - 29.0f, 8.0f, 1.6f);
        g.setColour(juce::Colour(0x12ffffff));
        g.drawRoundedRectangle(15.5f, 15.5f, W - 29.0f, H - 29.0f, 8.0f, 1.0f);

        // Engraved dividers between the sections: timing, keys and meter, power.
        for (float x : {1105.0f, 1768.0f})
        {
            g.setColour(juce::Colour(0x70000000));
            g.fillRect(x, 40.0f, 1.5f, 274.0f);
            g.setColour(juce::Colour(0x16ffffff));
            g.fillRect(x + 1.5f, 40.0f, 1.0f, 274.0f);
        }

        // Input and output: printed in dB, 4.5 degrees a dB.
        drawKnobScale(g, 292, 166, 112, 122, 138,
                      linearMarks(
                          6, [](int i) { return signedDb(-20 + 10 * i); }, true),
                      14.5f, ink);
        // The same 60 dB span as the input scale but 20 dB lower, -40 to +20, so 0 falls on the
        // fifth mark at +45 degrees. On the input scale it is the third mark, at -45.
        drawKnobScale(g, 690, 166, 112, 122, 138,
                      linearMarks(
                          6, [](int i) { return signedDb(-40 + 10 * i); }, true),
                      14.5f, ink);
        drawText(g, "INPUT", 17.0f, Weight::semiBold, 292, 300, ink, Anchor::centre, 0.22f);
        drawText(g, "OUTPUT", 17.0f, Weight::semiBold, 690, 300, ink, Anchor::centre, 0.22f);
        drawText(g, "dB", 11.0f, Weight::medium, 292, 322, dim);
        drawText(g, "dB", 11.0f, Weight::medium, 690, 322, dim);

        // Attack and release run backwards: fastest fully clockwise.
        drawKnobScale(g, 1000, 102, 51, 57, 68, {{-135, "800"}, {-47, "300"}, {0, "150"}, {58, "50"}, {135, "20"}},
                      11.5f, ink);
        // The values are not evenly spread, so linearMarks does not fit and the angles are entered
        // by hand. They do not follow the control by themselves: a change to its range or law
        // needs new angles here.
        drawKnobScale(g, 1000, 250, 51, 57, 68, {{-135, "1100"}, {-44, "500"}, {0, "300"}, {73, "100"}, {135, "50"}},
                      11.5f, ink);
        drawText(g, "ATTACK", 13.0f, Weight::semiBold, 893, 96, ink, Anchor::centre, 0.2f);
        // The micro sign is not ASCII, so its UTF-8 bytes have to be decoded explicitly. The hex
        // escape ends at the s only because s is not a hex digit.
        drawText(g, juce::String::fromUTF8("\xc2\xb5s"), 10.0f, Weight::medium, 893, 115, dim);
        drawText(g, "RELEASE", 13.0f, Weight::semiBold, 893, 244, ink, Anchor::centre, 0.2f);
        drawText(g, "ms", 10.0f, Weight::medium, 893, 263, dim);

        // Mix.
        drawKnobScale(g, 491, 258, 37, 42, 51,
                      {{-135, "0"}, {-67.5, {}, false}, {0, "50"}, {67.5, {}, false}, {135, "100"}}, 10.5f, ink);
        drawText(g, "MIX", 12.0f, Weight::semiBold, 491, 313, ink, Anchor::centre, 0.22f);

        // Colour switch: lever right is on.
        drawText(g, "COLOUR", 12.0f, Weight::semiBold, 491, 66, ink, Anchor::centre, 0.22f);
        // Right-aligned here and left-aligned on the next line, so the two words end and start 39
        // pixels either side of the switch's centre at 491, whatever their widths.
        drawText(g, "OFF", 9.5f, Weight::medium, 452, 108, dim, Anchor::right, 0.1f);
        drawText(g, "ON", 9.5f, Weight::medium, 530, 108, dim, Anchor::left, 0.1f);

        // The two key banks sit in recessed slots.
        for (float faceX : {1185.0f, 1661.0f})
        {
            // The key rows start at y = 70 and are 54 pixels apart, so the last one ends at 286. A
            // slot from 66 to 290 leaves a 4-pixel margin at both ends.
            const juce::Rectangle<float> slot(faceX - 4.0f, 66.0f, 42.0f, 224.0f);
            g.setColour(juce::Colour(0xff050505));
            g.fillRoundedRectangle(slot, 4.0f);
            g.setColour(juce::Colour(0x30ffffff));
            g.drawLine(slot.getX() + 4, slot.getBottom() + 0.5f, slot.getRight() - 4, slot.getBottom() + 0.5f, 1.0f);
        }

        // Ratio keys: 4:1 at the bottom, 20:1 at the top; labels left of each key.
        drawText(g, "RATIO", 13.0f, Weight::semiBold, 1202, 52, ink, Anchor::centre, 0.22f);
        const char* ratios[4] = {"4:1", "8:1", "12:1", "20:1"};
        // Paired by index with the names above, so both arrays must be reordered together. Adding
        // 27, half the row spacing, centres a label on its row: 4:1 is printed at 232 + 27 = 259.
        const int ratioY[4] = {232, 178, 124, 70};
        for (int i = 0; i < 4; ++i)
            drawText(g, ratios[i], 12.5f, Weight::medium, 1180, ratioY[i] + 27.0f, ink, Anchor::right);
        drawText(g, "ALL: SHIFT", 8.0f, Weight::medium, 1202, 302, dim, Anchor::centre, 0.18f);

        // Meter keys: GR at the top, OFF at the bottom; labels right of each key.
        drawText(g, "METER", 13.0f, Weight::semiBold, 1678, 52, ink, Anchor::centre, 0.22f);
        const char* meters[4] = {"GR", "+8", "+4", "OFF"};
        // The same four rows as the ratio keys but listed from the top down.
        const int meterY[4] = {70, 124, 178, 232};
        for (int i = 0; i < 4; ++i)
            drawText(g, meters[i], 12.5f, Weight::medium, 1700, meterY[i] + 27.0f, ink, Anchor::left);

        // Power lamp and switch.
        drawText(g, "POWER", 12.0f, Weight::semiBold, 1840, 72, ink, Anchor::centre, 0.22f);
        drawText(g, "ON", 9.5f, Weight::medium, 1840, 180, dim, Anchor::centre, 0.1f);
        drawText(g, "OFF", 9.5f, Weight::medium, 1840, 272, dim, Anchor::centre, 0.1f);

        // Meter window.
        drawBezel(g, korrinMeter, 13.0f, 26.0f, juce::Colour(0xff2a2a2c));

        // Name plate under the meter.
        drawText(g, "KORRIN", 30.0f, Weight::semiBold, 1440, 276, ink, Anchor::centre, 0.30f);
        drawText(g, "LIMITING AMPLIFIER", 9.5f, Weight::medium, 1440, 305, dim, Anchor::centre, 0.42f);
        g.setColour(accent);
        g.fillRect(1405.0f, 318.0f, 70.0f, 2.0f);

        // Maker's mark in the free space left of the input knob.
        g.setColour(accent);
        g.fillPath(fourPointStar(82, 150, 13.0f, 8.5f, 1.6f));
        drawText(g, "ORVANE", 9.0f, Weight::semiBold, 82, 178, dim, Anchor::centre, 0.45f);

        // Only the first pair needs its type written out, as the others take theirs from it. All
        // four screws share one seed and differ through their positions.
        for (auto [x, y] : {std::pair{34.0f, 34.0f}, {34.0f, 320.0f}, {1890.0f, 34.0f}, {1890.0f, 320.0f}})
            drawScrew(g, x, y, 8.0f, 5);
    }
    // Placed after the inner block so that the plate's Graphics is gone before the pixels are
    // accessed directly.
    drawMeterFace(plate, korrinMeter, 10.0f, juce::Colour(0xff1a1712), juce::Colour(0xffc0301c), "");
    return plate;
}

juce::Image drawOpalinPlate()
{
    const int W = 1920, H = 530;
    juce::Image plate = blank(W, H, false);
    fillPixels(plate,
               [](int x, int y)
               {
                   // Brightness falls from 0.80 to 0.73 down the plate, and half a sine wave adds
                   // up to 0.015 in the middle of the width. Red and green are scaled down a
                   // little, giving a cool silver.
                   float v = 0.80f - 0.07f * (float)y / 530.0f + 0.015f * std::sin((float)x / 1920.0f * pi);
                   return Rgb{v * 0.985f, v * 0.985f, v};
               });
    applyTexture(plate, {0, 0, W, H}, [](int x, int y) { return brushed(x, y, 23); });

    const juce::Colour ink(0xff232326), dim(0xff5d5d62), gold(0xffb8862f);
    {
        juce::Graphics g(plate);
        plateEdges(g, W, H, 0.5f, 0.35f);
        g.setColour(juce::Colour(0x38000000));
        g.drawRoundedRectangle(16.5f, 16.5f, W - 33.0f, H - 33.0f, 10.0f, 1.4f);
        g.setColour(juce::Colour(0x60ffffff));
        g.drawRoundedRectangle(17.5f, 17.5f, W - 33.0f, H - 33.0f, 10.0f, 1.0f);

        // Name.
        drawText(g, "ORVANE", 13.0f, Weight::semiBold, 96, 76, gold, Anchor::left, 0.45f);
        drawText(g, "OPALIN", 54.0f, Weight::semiBold, 92, 126, ink, Anchor::left, 0.16f);
        g.setColour(gold);
        g.fillRect(96.0f, 166.0f, 290.0f, 2.0f);
        drawText(g, "OPTICAL LEVELING AMPLIFIER", 12.0f, Weight::medium, 96, 186, dim, Anchor::left, 0.34f);

        // Gain and peak reduction: 0 to 100 over 270 degrees.
        auto tens = [](int i) { return juce::String(i * 10); };
        // Ten steps over 270 degrees put the numbers 27 degrees apart, with a minor tick at each
        // odd multiple of 5.
        drawKnobScale(g, 560, 300, 80, 90, 107, linearMarks(10, tens, true), 13.5f, ink);
        drawKnobScale(g, 1360, 300, 80, 90, 107, linearMarks(10, tens, true), 13.5f, ink);
        // Unity gain sits near 22 on the 0 to 100 scale (0 to 100 spans -11 to +40 dB): a gold dot marks it.
        {
            // 0 dB lies 11 dB above the bottom of a 51 dB span, which is 21.6 on the printed scale
            // and about -76.8 degrees. If the gain range changes, both numbers must change with
            // it.
            const double unity = -135.0 + 270.0 * 11.0 / 51.0;
            // Radius 86 puts the dot within the tick ring, which runs from 80 to 90, at about
            // (476, 280).
            auto u = polar(560, 300, 86, unity);
            g.setColour(gold);
            g.fillEllipse((float)u.x - 2.6f, (float)u.y - 2.6f, 5.2f, 5.2f);
        }
        drawText(g, "GAIN", 17.0f, Weight::semiBold, 560, 420, ink, Anchor::centre, 0.24f);
        drawText(g, "PEAK REDUCTION", 17.0f, Weight::semiBold, 1360, 420, ink, Anchor::centre, 0.24f);

        // Meter selector: three positions, 60 degrees apart.
        drawKnobScale(g, 1580, 196, 56, 64, 78, {{-60, "+10"}, {0, "GR"}, {60, "+4"}}, 12.5f, ink);
        drawText(g, "METER", 14.0f, Weight::semiBold, 1580, 276, ink, Anchor::centre, 0.24f);
        // The two small words sit 75 pixels either side of the selector's centre at 1580, beneath
        // +10 and +4; GR at the top gets none.
        drawText(g, "OUTPUT", 7.5f, Weight::medium, 1505, 173, dim, Anchor::centre, 0.2f);
        drawText(g, "OUTPUT", 7.5f, Weight::medium, 1655, 173, dim, Anchor::centre, 0.2f);

        // Emphasis and mix.
        std::vector<ScaleMark> small{{-135, "0"}, {-67.5, {}, false}, {0, "50"}, {67.5, {}, false}, {135, "100"}};
        // Both small knobs share one set of marks. The unlabelled ticks at ±67.5 degrees are a
        // quarter and three quarters of the sweep, so they stand for 25 and 75.
        drawKnobScale(g, 1752, 196, 38, 43, 53, small, 10.5f, ink);
        drawKnobScale(g, 1752, 384, 38, 43, 53, small, 10.5f, ink);
        drawText(g, "HF EMPHASIS", 12.0f, Weight::semiBold, 1752, 262, ink, Anchor::centre, 0.22f);
        drawText(g, "MIX", 12.0f, Weight::semiBold, 1752, 450, ink, Anchor::centre, 0.22f);

        // Lever switches: up is Limit, tube colour on, power on.
        drawText(g, "LIMIT", 12.0f, Weight::semiBold, 200, 300, ink, Anchor::centre, 0.2f);
        drawText(g, "COMPRESS", 12.0f, Weight::semiBold, 200, 444, ink, Anchor::centre, 0.2f);
        drawText(g, "TUBE", 12.0f, Weight::semiBold, 330, 300, ink, Anchor::centre, 0.2f);
        drawText(g, "CLEAN", 12.0f, Weight::semiBold, 330, 444, ink, Anchor::centre, 0.2f);
        drawText(g, "MODE", 10.0f, Weight::medium, 200, 470, dim, Anchor::centre, 0.3f);
        drawText(g, "COLOUR", 10.0f, Weight::medium, 330, 470, dim, Anchor::centre, 0.3f);
        drawText(g, "ON", 11.0f, Weight::semiBold, 1580, 314, ink, Anchor::centre, 0.2f);
        drawText(g, "OFF", 11.0f, Weight::semiBold, 1580, 456, ink, Anchor::centre, 0.2f);
        drawText(g, "POWER", 10.0f, Weight::medium, 1580, 480, dim, Anchor::centre, 0.3f);

        drawBezel(g, opalinMeter, 16.0f, 30.0f, juce::Colour(0xff1e1e20));
        // The frame ends at y = 346, 30 below the window, so this line is printed on the plate
        // itself.
        drawText(g, "GAIN REDUCTION  /  OUTPUT", 9.0f, Weight::medium, 960, 374, dim, Anchor::centre, 0.3f);

        for (auto [x, y] : {std::pair{36.0f, 36.0f}, {36.0f, 494.0f}, {1884.0f, 36.0f}, {1884.0f, 494.0f}})
            drawScrew(g, x, y, 9.0f, 9);
    }
    drawMeterFace(plate, opalinMeter, 13.0f, juce::Colour(0xff1a1712), juce::Colour(0xffb8301e), "");
    return plate;
}
} // namespace qx::artgen
