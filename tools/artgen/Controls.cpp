/*
 * Renders the moving parts of both panels as vertical strips of equal frames. Round bodies come
 * from a Profile, which answers a radius and angle with a Surface; shadeLathe samples it over each
 * pixel and shadeSurface lights it with the one fixed light. A strip function shades such a base
 * once, copies it for each frame, draws the part that moves or glows on the copy and hands it to
 * copyFrame. The key has no lathe base and is painted afresh for each frame. All pixels are
 * premultiplied ARGB, which copyFrame and the pixel casts depend on.
 */
#include "Controls.h"

#include "Geometry.h"

#include <cmath>

namespace qx::artgen
{
namespace
{
constexpr float pi = 3.14159265358979f;

// Screen axes with depth: x to the right, y downwards and z towards the viewer, so a surface flat
// on the plate has the normal (0, 0, 1).
struct Vec3
{
    float x, y, z;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator*(float k) const { return {x * k, y * k, z * k}; }
    float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 normalised() const
    {
        float l = std::sqrt(dot(*this));
        return l > 0 ? Vec3{x / l, y / l, z / l} : *this;
    }
};

// One light for every part of both panels: above and to the left, in front of the plate.
const Vec3 light = Vec3{-0.42f, -0.78f, 1.0f}.normalised();
// Midway between the light and a viewer looking straight down z; a normal along it gives the
// strongest round highlight. It must stay below light, as both are initialised in order of
// declaration.
const Vec3 halfway = (light + Vec3{0, 0, 1}).normalised();

float smoothstep(float a, float b, float v)
{
    // a may be the larger edge, which makes a falling ramp: with 0.15 and -0.45, v = -0.15 gives t
    // = 0.5 and a result of 0.5. Equal edges would divide by zero.
    float t = juce::jlimit(0.0f, 1.0f, (v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// What a mirror finish shows: a bright ceiling, a dark band at the horizon, a dim floor.
float environment(const Vec3& n)
{
    // The view direction (0, 0, 1) mirrored about n. A flat surface reflects (0, 0, 1) itself, and
    // a normal leaning up the screen gives a negative r.y, which the next line turns into sky.
    Vec3 r{2 * n.z * n.x, 2 * n.z * n.y, 2 * n.z * n.z - 1};
    float sky = smoothstep(0.15f, -0.45f, r.y);
    float e = 0.30f + 0.68f * sky;
    e -= 0.22f * std::exp(-std::pow((r.y - 0.08f) / 0.12f, 2.0f));
    e += 0.10f * std::exp(-std::pow((r.x + 0.3f) / 0.25f, 2.0f)) * sky;
    return e;
}

Rgb shadeSurface(const Surface& s, float theta)
{
    if (!s.lit)
        return s.colour;
    // u points outwards and t clockwise along the rim. Theta is 0 at the top and grows clockwise:
    // pi / 2 gives u = (1, 0), to the right, and t = (0, 1), downwards.
    const float ux = std::sin(theta), uy = -std::cos(theta);
    const float tx = -uy, ty = ux;
    const float sa = std::sin(s.slope), ca = std::cos(s.slope);
    const float sb = std::sin(s.tilt), cb = std::cos(s.tilt);
    // A positive slope leans the normal away from the axis, a negative one towards it; tilt leans
    // it along the rim. With both at zero it faces the viewer.
    Vec3 n = Vec3{sa * ux + sb * tx, sa * uy + sb * ty, ca * cb}.normalised();
    float diffuse = std::max(0.0f, n.dot(light));
    float spec = 0;
    if (s.specular > 0)
    {
        float iso = std::pow(std::max(0.0f, n.dot(halfway)), s.shininess);
        // A turned finish has fine grooves along t, so its highlight depends on how far the
        // halfway vector lies across them. That spreads it into a wedge from centre to rim; spun
        // mixes this with the round highlight.
        float th = tx * halfway.x + ty * halfway.y;
        float aniso = std::pow(std::sqrt(std::max(0.0f, 1 - th * th)) * std::max(0.0f, n.dot(halfway) * 0.5f + 0.5f),
                               s.shininess * 0.6f);
        spec = s.specular * (iso * (1 - s.spun) + aniso * s.spun);
    }
    Rgb painted = s.colour * (0.30f + 0.78f * diffuse);
    Rgb mirror = s.colour * environment(n);
    Rgb c = mix(painted, mirror, s.chrome);
    Rgb specColour = mix(Rgb::grey(1.0f), s.colour, 0.25f);
    return c + specColour * spec;
}
} // namespace

void shadeLathe(juce::Image& image, int x0, int y0, int size, float cx, float cy, const Profile& profile, float rMin,
                float rMax, int samples, float rotation)
{
    // The size by size square at (x0, y0) must lie inside an ARGB image. Samples from rMin up to
    // rMax replace what was there and the rest keep it, so a ring can be laid over an existing
    // picture.
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    const float n = (float)(samples * samples);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px)
        {
            const float dcx = px + 0.5f - cx, dcy = py + 0.5f - cy;
            const float d = std::sqrt(dcx * dcx + dcy * dcy);
            // A pixel's corner is about 0.71 from its centre, so a margin of 0.75 skips only
            // pixels with no sample in the ring.
            if (d + 0.75f < rMin || d - 0.75f >= rMax)
                continue;
            float r = 0, g = 0, b = 0, a = 0, outside = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                {
                    const float dx = px + (sx + 0.5f) / samples - cx;
                    const float dy = py + (sy + 0.5f) / samples - cy;
                    const float rr = std::sqrt(dx * dx + dy * dy);
                    if (rr < rMin || rr >= rMax)
                    {
                        outside += 1;
                        continue;
                    }
                    const float theta = std::atan2(dx, -dy);
                    // The pattern is looked up at the turned angle but lit at the true one, so a
                    // rotation moves the marks and leaves the light where it is.
                    Surface s = profile(rr, theta - rotation);
                    Rgb c = shadeSurface(s, theta);
                    const float sa = juce::jlimit(0.0f, 1.0f, s.alpha);
                    r += juce::jlimit(0.0f, 1.0f, c.r) * sa;
                    g += juce::jlimit(0.0f, 1.0f, c.g) * sa;
                    b += juce::jlimit(0.0f, 1.0f, c.b) * sa;
                    a += sa;
                }
            auto* p = reinterpret_cast<juce::PixelARGB*>(data.getPixelPointer(x0 + px, y0 + py));
            // Old pixels are premultiplied already, so each outside sample adds them as they
            // stand. With samples = 3 and three outside, a third of the old pixel remains.
            if (outside > 0)
            {
                r += outside * p->getRed() / 255.0f;
                g += outside * p->getGreen() / 255.0f;
                b += outside * p->getBlue() / 255.0f;
                a += outside * p->getAlpha() / 255.0f;
            }
            auto to8 = [](float v) { return (uint8_t)juce::jlimit(0, 255, (int)(v * 255.0f + 0.5f)); };
            uint8_t A = to8(a / n);
            p->setARGB(A, std::min(A, to8(r / n)), std::min(A, to8(g / n)), std::min(A, to8(b / n)));
        }
}

namespace
{
//==============================================================================
// Soft contact shadow around a round body: concentric, so a knob's alpha stays centred.
Surface shadowRing(float f, float from, float to, float strength)
{
    float t = juce::jlimit(0.0f, 1.0f, (f - from) / (to - from));
    Surface s;
    s.colour = Rgb::grey(0.0f);
    // Full strength up to from and nothing beyond to. Halfway with strength 0.55 the alpha is 0.55
    // * 0.5^2.2, about 0.12, so the shadow hugs the body.
    s.alpha = strength * std::pow(1 - t, 2.2f);
    s.lit = false;
    return s;
}

// Korrin: a black knurled skirt around a spun aluminium cap. Everything inside the clip radius is
// concentric (the cap turns there between frames); the groove at the clip radius hides the seam.
Profile korrinKnob(float hw, bool small)
{
    // Radii as fractions of hw, growing outwards; the chain of tests below relies on that order.
    // On a large knob with hw = 111 the cap ends at about 68 pixels and the body at 103.
    const float capEdge = 0.615f, grooveOut = 0.695f, skirtOut = small ? 0.845f : 0.86f,
                knurlOut = small ? 0.90f : 0.915f, bodyOut = small ? 0.915f : 0.93f;
    return [=](float r, float theta)
    {
        const float f = r / hw;
        Surface s;
        if (f < capEdge)
        {
            // Spun aluminium, shaded by radius only: lighter in the middle, machined rings.
            float t = f / capEdge;
            // Noise by ring number alone gives one value all the way round. A ring is 1 / 1.7,
            // about 0.6 pixel, wide whatever the knob's size, and the noise shifts the brightness
            // by at most 0.03.
            int ring = (int)(r * 1.7f);
            float rings = (hashNoise(ring, 7, 31) - 0.5f) * 0.06f + 0.015f * std::sin(r * 2.9f);
            float v = 0.64f - 0.10f * t * t + rings + 0.07f * std::exp(-std::pow((t - 0.42f) / 0.16f, 2.0f));
            if (f > capEdge - 0.035f)
                v = 0.93f - 0.5f * smoothstep(capEdge - 0.035f, capEdge, f); // polished chamfer
            if (f < 0.06f)
                v -= 0.10f * (1 - f / 0.06f); // centring dimple
            s.colour = Rgb{v * 0.98f, v * 0.985f, v};
            // Lighting would brighten one side, and that side would turn with the cap; the
            // brightness above is therefore final.
            s.lit = false;
        }
        else if (f < grooveOut)
        {
            float t = (f - capEdge) / (grooveOut - capEdge);
            s.colour = Rgb::grey(0.035f + 0.03f * std::sin(t * pi));
            s.lit = false;
        }
        else if (f < skirtOut)
        {
            // The skirt's top: satin black, a shallow cone.
            s.colour = Rgb::grey(0.085f);
            s.slope = 0.30f + (f - grooveOut) * 0.8f;
            s.specular = 0.38f;
            s.shininess = 40.0f;
            s.spun = 1.0f;
            if (f < grooveOut + 0.02f)
                s.slope = -0.6f; // the lip of the groove catches the light
            if (f > skirtOut - 0.018f)
            {
                // Polished chamfer where the cone meets the knurl.
                s.colour = Rgb::grey(0.16f);
                s.slope = 0.9f;
                s.spun = 0.0f;
                s.specular = 0.7f;
                s.shininess = 16.0f;
            }
        }
        else if (f < knurlOut)
        {
            // Knurled rim: fine straight ridges; they stay put because the skirt never turns.
            const float ridges = small ? 48.0f : 72.0f;
            // A whole number of ridges makes the wave meet itself where atan2 jumps from pi to
            // -pi, at the bottom of the knob.
            float phase = std::sin(theta * ridges);
            s.colour = Rgb::grey(0.09f);
            s.slope = 0.95f;
            s.tilt = 0.55f * phase;
            s.specular = 0.45f;
            s.shininess = 24.0f;
        }
        else if (f < bodyOut)
        {
            s.colour = Rgb::grey(0.05f);
            s.slope = 1.25f;
            s.specular = 0.15f;
        }
        else
            s = shadowRing(f, bodyOut, 0.995f, 0.55f);
        return s;
    };
}

// Opalin: black phenolic knob with a domed top and a brushed aluminium skirt.
Profile opalinKnob(float hw, bool selector)
{
    // drawKnobStrip repeats 0.47, 0.50 and the sum 0.14 of the two steps to place its inlay and
    // index mark, so change them together.
    const float topOut = selector ? 0.47f : 0.50f, edgeOut = topOut + 0.06f, wallOut = edgeOut + 0.08f,
                skirtOut = 0.855f, rimOut = 0.885f;
    return [=](float r, float)
    {
        const float f = r / hw;
        Surface s;
        if (f < topOut)
        {
            s.colour = Rgb::grey(0.055f);
            // The dome steepens from level at the centre to 0.55, where the rounded edge takes
            // over at the same slope, so no crease shows between them.
            s.slope = 0.55f * (f / topOut);
            s.specular = 0.5f;
            s.shininess = 45.0f;
        }
        else if (f < edgeOut)
        {
            float t = (f - topOut) / (edgeOut - topOut);
            s.colour = Rgb::grey(0.055f);
            s.slope = 0.55f + t * 0.75f;
            s.specular = 0.6f;
            s.shininess = 30.0f;
        }
        else if (f < wallOut)
        {
            s.colour = Rgb::grey(0.04f);
            s.slope = 1.35f;
            s.specular = 0.25f;
            s.shininess = 12.0f;
        }
        else if (f < skirtOut)
        {
            // Spun aluminium skirt.
            int ring = (int)(r * 1.5f);
            float rings = (hashNoise(ring, 3, 77) - 0.5f) * 0.05f;
            s.colour = Rgb{0.60f + rings, 0.605f + rings, 0.62f + rings};
            s.slope = 0.26f;
            s.specular = 0.55f;
            s.shininess = 18.0f;
            s.spun = 1.0f;
            if (f < wallOut + 0.015f)
                s.colour = s.colour * 0.55f; // where the skirt meets the body
        }
        else if (f < rimOut)
        {
            s.colour = Rgb{0.62f, 0.625f, 0.64f};
            s.slope = 1.05f;
            s.specular = 0.5f;
            s.chrome = 0.4f;
        }
        else
            s = shadowRing(f, rimOut, 0.995f, 0.6f);
        return s;
    };
}

juce::Path roundedLine(float cx, float cy, float r0, float r1, float width, float angleRad)
{
    juce::Path p;
    // Built pointing straight up from r0 to r1, with the round ends inside that length, then
    // turned clockwise about the centre by a positive angle.
    p.addRoundedRectangle(cx - width / 2, cy - r1, width, r1 - r0, width / 2);
    p.applyTransform(juce::AffineTransform::rotation(angleRad, cx, cy));
    return p;
}

void copyFrame(const juce::Image& frame, juce::Image& strip, int index)
{
    const int h = frame.getHeight();
    juce::Image::BitmapData src(frame, juce::Image::BitmapData::readOnly);
    // Frame and strip must share width and pixel format, as rows are copied as bytes. Each row is
    // fetched by itself because the two images may pad their lines differently. Index 3 of a 222
    // pixel frame starts at row 666.
    juce::Image::BitmapData dst(strip, 0, index * h, frame.getWidth(), h, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        std::memcpy(dst.getLinePointer(y), src.getLinePointer(y), (size_t)frame.getWidth() * (size_t)src.pixelStride);
}
} // namespace

juce::Image drawKnobStrip(KnobLook look, int size, int frames, double sweepDeg, double startDeg)
{
    const float hw = size / 2.0f;
    const bool korrin = look == KnobLook::korrinLarge || look == KnobLook::korrinSmall;
    Profile profile =
        korrin ? korrinKnob(hw, look == KnobLook::korrinSmall) : opalinKnob(hw, look == KnobLook::opalinSelector);
    juce::Image base = blank(size, size, true);
    // The body is shaded once with nine samples a pixel, since nothing in it depends on the frame.
    // Limiting the radius to hw leaves the corners transparent.
    shadeLathe(base, 0, 0, size, hw, hw, profile, 0.0f, hw, 3, 0.0f);

    juce::Image strip = blank(size, size * frames, true);
    for (int i = 0; i < frames; ++i)
    {
        const float angle = (float)knobFrameAngleDeg(i, frames, sweepDeg, startDeg) * pi / 180.0f;
        // The copy needs its own pixels: plain assignment would share them and pile up a pointer
        // from each frame on the base.
        juce::Image frame = base.createCopy();
        {
            juce::Graphics g(frame);
            if (korrin)
            {
                // The pointer is engraved in the cap and stays inside the clip radius with a margin.
                const float capR = (float)spinClip * hw - 1.5f;
                juce::Path clip;
                clip.addEllipse(hw - capR, hw - capR, 2 * capR, 2 * capR);
                g.reduceClipRegion(clip);
                // The minimum keeps the line visible on small knobs: size 222 gives about 5.8
                // pixels, while size 72 would give 1.9 and is raised to 2.2. Its tip at 0.575
                // stops short of the chamfer, which starts at 0.58.
                const float w = std::max(2.2f, size * 0.026f);
                auto groove = roundedLine(hw, hw, hw * 0.16f, hw * 0.575f, w, angle);
                g.setColour(juce::Colour::fromFloatRGBA(1, 1, 1, 0.55f));
                // The light copy is moved after the turn, so it shows below the dark groove at
                // each angle and not on a side that rotates.
                g.fillPath(groove, juce::AffineTransform::translation(0.0f, 0.9f));
                g.setColour(juce::Colour(0xff141414));
                g.fillPath(groove);
                // A dot of the accent colour at the pointer's tip.
                auto dot = polar(hw, hw, hw * 0.50f, angle * 180.0 / pi);
                const float dr = std::max(1.6f, size * 0.017f);
                g.setColour(juce::Colour(0xffe8913f));
                g.fillEllipse((float)dot.x - dr, (float)dot.y - dr, 2 * dr, 2 * dr);
            }
            else
            {
                const bool selector = look == KnobLook::opalinSelector;
                const float topR = hw * (selector ? 0.47f : 0.50f);
                // Ivory line inlaid in the top.
                const float w = std::max(2.4f, size * (selector ? 0.05f : 0.034f));
                // The selector's line starts at the centre, the others' a tenth of hw out. Ending
                // at 93 % of topR keeps it on the dome.
                auto inlay = roundedLine(hw, hw, hw * (selector ? 0.0f : 0.10f), topR * 0.93f, w, angle);
                g.setColour(juce::Colour(0x66000000));
                g.fillPath(inlay, juce::AffineTransform::translation(0.0f, -0.7f));
                g.setColour(juce::Colour(0xffece6d6));
                g.fillPath(inlay);
                // Index mark cut into the skirt.
                const float wall = hw * ((selector ? 0.47f : 0.50f) + 0.14f);
                // Marks run from just outside the body to just inside the skirt's edge at 0.855:
                // for the selector the triangle spans 0.64 to 0.84 of hw, for the others the line
                // spans 0.67 to 0.835.
                if (selector)
                {
                    juce::Path tri;
                    const float tip = hw * 0.84f, back = wall + hw * 0.03f, half = hw * 0.07f;
                    tri.addTriangle(hw, hw - tip, hw - half, hw - back, hw + half, hw - back);
                    tri.applyTransform(juce::AffineTransform::rotation(angle, hw, hw));
                    g.setColour(juce::Colour(0xff151515));
                    g.fillPath(tri);
                }
                else
                {
                    auto mark =
                        roundedLine(hw, hw, wall + hw * 0.03f, hw * 0.835f, std::max(1.8f, size * 0.022f), angle);
                    g.setColour(juce::Colour(0xff181818));
                    g.fillPath(mark);
                }
            }
        }
        copyFrame(frame, strip, i);
    }
    return strip;
}

//==============================================================================
namespace
{
Profile nutProfile(float s, LeverLook look)
{
    // These radii are fractions of the whole frame s, where the knob profiles use half of it.
    const bool korrin = look == LeverLook::korrin;
    const float washer = korrin ? 0.30f : 0.33f;   // flat washer under the nut
    const float apothem = korrin ? 0.225f : 0.20f; // hex nut, flat side to flat side / 2
    const float bush = korrin ? 0.105f : 0.10f;    // threaded collar the lever comes out of
    return [=](float r, float theta)
    {
        const float f = r / s;
        // Nearest flat of the hex (flats face up, down and at 60 degree steps).
        const float step = pi / 3.0f;
        const float facet = std::round(theta / step) * step;
        const float delta = theta - facet;
        // Comparing this with the apothem draws a hexagon: at a corner, 30 degrees off, the limit
        // is apothem / 0.866, about 0.26 for Korrin and inside its washer at 0.30.
        const float along = f * std::cos(delta); // distance towards that flat
        Surface su;
        if (f < bush * 0.55f)
        {
            su.colour = Rgb::grey(0.03f);
            su.lit = false;
        }
        else if (f < bush)
        {
            float t = (f - bush * 0.55f) / (bush * 0.45f);
            su.colour = Rgb::grey(0.78f);
            su.slope = -0.7f + 1.6f * t;
            su.chrome = 0.85f;
            su.specular = 0.35f;
            su.shininess = 30;
        }
        else if (along < apothem)
        {
            // Top of the nut, chamfered towards each flat.
            const float chamfer = apothem * 0.22f;
            const float edge = along > apothem - chamfer ? 0.75f : 0.0f;
            su.colour = Rgb::grey(0.74f);
            // The chamfer leans towards its flat, not along the radius. Splitting the lean into a
            // part along u and one along t gives a near uniform normal over the whole facet; slope
            // alone would round the nut into a cone.
            su.slope = edge * std::cos(delta);
            su.tilt = -edge * std::sin(delta);
            su.chrome = 0.8f;
            su.specular = 0.45f;
            su.shininess = 26;
            if (f < bush + 0.012f)
                su.colour = Rgb::grey(0.35f); // seat of the collar
        }
        else if (f < washer)
        {
            su.colour = Rgb::grey(0.60f);
            su.slope = 0.10f + 0.9f * smoothstep(washer - 0.025f, washer, f);
            su.spun = 1.0f;
            su.specular = 0.45f;
            su.shininess = 16.0f;
            su.chrome = 0.3f;
            if (along < apothem + 0.012f)
                su.colour = Rgb::grey(0.22f); // contact shadow of the nut
        }
        else
            su = shadowRing(f, washer, washer + 0.07f, 0.5f);
        return su;
    };
}
} // namespace

// Frame 0 is the lever fully off, 4 points straight at the viewer and 8 is fully on. The count of
// nine is fixed here and in the catalogue. Only the lever and its shadow are redrawn; washer, nut
// and collar come from the shared base.
juce::Image drawToggleStrip(LeverLook look, int size, bool horizontal)
{
    const float s = (float)size, c = s / 2;
    juce::Image base = blank(size, size, true);
    shadeLathe(base, 0, 0, size, c, c, nutProfile(s, look), 0.0f, s * 0.37f, 3, 0.0f);

    const bool korrin = look == LeverLook::korrin;
    const float maxTilt = 0.60f;                        // radians either side of straight out
    // For size 120 the reach at either end is 42 and sin(0.6) is about 0.565, so the lever is
    // about 74 pixels long.
    const float length = s * 0.35f / std::sin(maxTilt); // reaches 35 % of the frame at either end
    const float baseW = s * (korrin ? 0.075f : 0.08f), tipW = s * (korrin ? 0.095f : 0.10f); // a bat: wider at the tip
    const float ballR = tipW * 0.72f;

    juce::Image strip = blank(size, size * 9, true);
    for (int i = 0; i < 9; ++i)
    {
        const float tilt = -maxTilt + 2 * maxTilt * i / 8.0f;
        const float reach = length * std::sin(tilt); // projected length towards "on"
        // Direction of "on" on screen.
        const float dx = horizontal ? 1.0f : 0.0f, dy = horizontal ? 0.0f : -1.0f;
        const juce::Point<float> from{c, c}, to{c + dx * reach, c + dy * reach};
        juce::Image frame = base.createCopy();
        {
            juce::Graphics g(frame);
            // Returns the tapered outline with a round root, and the unit vector across it for the
            // shading. The tip stays square because the ball is painted over it.
            auto bat = [&](juce::Point<float> a, juce::Point<float> b, float wa, float wb)
            {
                juce::Path p;
                juce::Point<float> axis = b - a;
                float len = axis.getDistanceFromOrigin();
                // In the middle frame the lever has no length on screen and dividing by it would
                // give NaN, so a fixed direction across the throw stands in.
                juce::Point<float> nrm = len > 0.01f
                                             ? juce::Point<float>(-axis.y / len, axis.x / len)
                                             : juce::Point<float>(horizontal ? 0.0f : 1.0f, horizontal ? 1.0f : 0.0f);
                p.startNewSubPath(a + nrm * (wa / 2));
                p.lineTo(b + nrm * (wb / 2));
                p.lineTo(b - nrm * (wb / 2));
                p.lineTo(a - nrm * (wa / 2));
                p.closeSubPath();
                p.addEllipse(a.x - wa / 2, a.y - wa / 2, wa, wa);
                return std::make_pair(p, nrm);
            };
            // Shadow cast down and to the right; it grows with the lever's reach.
            const juce::Point<float> shadowShift{s * 0.02f + std::abs(reach) * 0.08f,
                                                 s * 0.03f + std::abs(reach) * 0.10f};
            // Three copies from wide to narrow add up to a soft edge: each hides 12 %, and where
            // all overlap the darkness is 1 - 0.88^3, about 0.32.
            for (int k = 3; k >= 1; --k)
            {
                auto [sp, n] = bat(from, to + shadowShift, baseW + k * s * 0.012f, tipW + k * s * 0.018f);
                juce::ignoreUnused(n);
                const float grow = k * s * 0.01f;
                sp.addEllipse(to.x + shadowShift.x - ballR - grow, to.y + shadowShift.y - ballR - grow,
                              2 * (ballR + grow), 2 * (ballR + grow));
                g.setColour(juce::Colour::fromFloatRGBA(0, 0, 0, 0.12f));
                g.fillPath(sp);
            }
            // The chrome bat: shaded across its width like a polished cylinder lit from the upper left.
            auto [body, n] = bat(from, to, baseW, tipW);
            // The normal changes sign when the lever crosses the middle. Flipping it to point up
            // or left keeps the bright side in place: for a vertical lever pointing up it is (1,
            // 0) and becomes (-1, 0).
            juce::Point<float> lit = n;
            if (lit.x + lit.y > 0)
                lit = -lit;
            const juce::Point<float> mid = (from + to) * 0.5f;
            const float half = std::max(baseW, tipW) * 0.55f;
            juce::ColourGradient grad(juce::Colour(0xff3e4146), mid - lit * half, juce::Colour(0xff8e9197),
                                      mid + lit * half, false);
            grad.addColour(0.35, juce::Colour(0xff9da0a6));
            grad.addColour(0.62, juce::Colour(0xffffffff));
            grad.addColour(0.78, juce::Colour(0xffd9dce0));
            g.setGradientFill(grad);
            g.fillPath(body);
            g.setColour(juce::Colour(0x40000000));
            g.strokePath(body, juce::PathStrokeType(std::max(0.5f, s * 0.006f)));
            // The rounded end, nearest the viewer.
            const float bz = ballR * (1.0f + 0.12f * std::cos(tilt));
            // bz is 12 % above ballR when the lever points at the viewer and about 10 % at the
            // ends, as the tip comes nearer in the middle.
            juce::ColourGradient ball(juce::Colour(0xffffffff), to.x - bz * 0.35f, to.y - bz * 0.4f,
                                      juce::Colour(0xff55585e), to.x + bz * 0.9f, to.y + bz * 0.9f, true);
            ball.addColour(0.45, juce::Colour(0xffc3c6cb));
            g.setGradientFill(ball);
            g.fillEllipse(to.x - bz, to.y - bz, 2 * bz, 2 * bz);
            g.setColour(juce::Colour(0x55000000));
            g.drawEllipse(to.x - bz, to.y - bz, 2 * bz, 2 * bz, std::max(0.6f, s * 0.008f));
        }
        copyFrame(frame, strip, i);
    }
    return strip;
}

//==============================================================================
juce::Image drawKeyStrip(int width, int height, juce::Rectangle<int> faceInt)
{
    const auto face = faceInt.toFloat();
    juce::Image strip = blank(width, height * 2, true);
    for (int lit = 0; lit < 2; ++lit)
    {
        juce::Image frame = blank(width, height, true);
        {
            juce::Graphics g(frame);
            // Everything outside the face is the same in both frames: a soft shadow at the key's sides.
            for (int k = 3; k >= 1; --k)
            {
                g.setColour(juce::Colour::fromFloatRGBA(0, 0, 0, 0.16f));
                // Widened sideways only, so no shadow falls above or below the face. The three
                // overlap to about 0.41 at the key's edge.
                g.fillRoundedRectangle(face.expanded((float)k, 0.0f).translated(0.6f, 0.0f), 3.0f + k);
            }
            // From here on nothing can touch the surround, which must stay equal in both frames.
            g.reduceClipRegion(faceInt);
            const float corner = 3.0f;
            juce::Path cap;
            cap.addRoundedRectangle(face, corner);
            if (lit == 0)
            {
                // Unlit: smoky translucent plastic with the lamp behind it dark.
                juce::ColourGradient body(juce::Colour(0xffa19d94), face.getX(), face.getY(), juce::Colour(0xff6c6962),
                                          face.getX(), face.getBottom(), false);
                body.addColour(0.5, juce::Colour(0xff8d8981));
                g.setGradientFill(body);
            }
            else
            {
                // Lit: the lamp glows through; painted bright because the widget shades a lit key down.
                juce::ColourGradient body(juce::Colour(0xfffffbea), face.getCentreX(), face.getCentreY() - 4,
                                          juce::Colour(0xffffb04a), face.getCentreX() + face.getWidth() * 0.9f,
                                          face.getCentreY() + face.getHeight() * 0.6f, true);
                body.addColour(0.5, juce::Colour(0xffffdc94));
                g.setGradientFill(body);
            }
            g.fillPath(cap);
            // Bevel: light top edge, darker lower edge, a faint dish in the middle.
            juce::Path inner;
            auto in = face.reduced(2.5f, 3.0f);
            inner.addRoundedRectangle(in, 2.0f);
            g.setColour(lit ? juce::Colour(0x30ffffff) : juce::Colour(0x22ffffff));
            g.strokePath(inner, juce::PathStrokeType(1.0f));
            g.setColour(juce::Colour::fromFloatRGBA(1, 1, 1, lit ? 0.45f : 0.55f));
            g.fillRect(face.getX() + corner, face.getY() + 0.5f, face.getWidth() - 2 * corner, 1.2f);
            g.setColour(juce::Colour::fromFloatRGBA(0, 0, 0, lit ? 0.28f : 0.35f));
            g.fillRect(face.getX() + corner, face.getBottom() - 2.0f, face.getWidth() - 2 * corner, 1.5f);
            juce::ColourGradient sides(juce::Colour::fromFloatRGBA(0, 0, 0, 0.18f), face.getX(), 0,
                                       juce::Colour(0x00000000), face.getX() + 5, 0, false);
            g.setGradientFill(sides);
            // Past its 5 pixels the gradient stays transparent, so filling the whole face darkens
            // only the left edge; the next one does the same on the right.
            g.fillRect(face);
            juce::ColourGradient sidesR(juce::Colour::fromFloatRGBA(0, 0, 0, 0.22f), face.getRight(), 0,
                                        juce::Colour(0x00000000), face.getRight() - 5, 0, false);
            g.setGradientFill(sidesR);
            g.fillRect(face);
            // Fine grain of the plastic, the same pattern in both frames.
            {
                juce::Image::BitmapData data(frame, juce::Image::BitmapData::readWrite);
                for (int y = faceInt.getY(); y < faceInt.getBottom(); ++y)
                    for (int x = faceInt.getX(); x < faceInt.getRight(); ++x)
                    {
                        auto* p = reinterpret_cast<juce::PixelARGB*>(data.getPixelPointer(x, y));
                        if (p->getAlpha() == 0)
                            continue;
                        // k stays within 0.0175 of 1: a channel of 200 ends between about 197 and
                        // 203. Brightened values are held to alpha, as the pixels are
                        // premultiplied.
                        float k = 1.0f + (hashNoise(x, y, 11) - 0.5f) * 0.035f;
                        auto ch = [&](uint8_t v) { return (uint8_t)std::min<int>(p->getAlpha(), (int)(v * k + 0.5f)); };
                        p->setARGB(p->getAlpha(), ch(p->getRed()), ch(p->getGreen()), ch(p->getBlue()));
                    }
            }
        }
        copyFrame(frame, strip, lit);
    }
    return strip;
}

//==============================================================================
juce::Image drawLampStrip(int size)
{
    const float s = (float)size, c = s / 2;
    const float bezelOut = s * 0.40f, jewel = s * 0.27f;
    Profile bezel = [=](float r, float)
    {
        const float f = r / s;
        Surface su;
        if (r < jewel)
        {
            su.alpha = 0;
            su.lit = false;
        }
        else if (r < bezelOut)
        {
            float t = (r - jewel) / (bezelOut - jewel);
            // Satin-chrome ring, rounded: the inner edge faces in, the outer edge faces out. Kept soft, as a
            // hard mirror band at this size would only turn to noise when the panel is scaled down.
            su.colour = Rgb::grey(0.80f);
            su.chrome = 0.55f;
            // Level where t is about 0.43; inside that the ring faces the jewel, outside it the
            // plate.
            su.slope = -0.6f + 1.4f * t;
            su.specular = 0.3f;
            su.shininess = 14;
        }
        else
            su = shadowRing(f, bezelOut / s, 0.49f, 0.5f);
        return su;
    };
    juce::Image base = blank(size, size, true);
    shadeLathe(base, 0, 0, size, c, c, bezel, 0.0f, c, 3, 0.0f);

    juce::Image strip = blank(size, size * 2, true);
    for (int on = 0; on < 2; ++on)
    {
        juce::Image frame = base.createCopy();
        {
            juce::Graphics g(frame);
            juce::Path lens;
            lens.addEllipse(c - jewel, c - jewel, 2 * jewel, 2 * jewel);
            // The lens clip holds for glass, facets, sheen and rim. It must be lifted before the
            // halo, which spreads beyond the lens.
            g.saveState();
            g.reduceClipRegion(lens);
            if (on)
            {
                juce::ColourGradient glow(juce::Colour(0xfffff4d6), c - jewel * 0.1f, c - jewel * 0.1f,
                                          juce::Colour(0xffc8360f), c + jewel, c + jewel, true);
                glow.addColour(0.35, juce::Colour(0xffffb347));
                glow.addColour(0.7, juce::Colour(0xffef6a1c));
                g.setGradientFill(glow);
            }
            else
            {
                juce::ColourGradient dark(juce::Colour(0xff6a1a0c), c - jewel * 0.2f, c - jewel * 0.2f,
                                          juce::Colour(0xff1e0603), c + jewel, c + jewel, true);
                g.setGradientFill(dark);
            }
            g.fillPath(lens);
            // Facets of the jewel: alternating light and dark wedges.
            for (int k = 0; k < (on ? 0 : 12); ++k)
            {
                juce::Path wedge;
                // Twelve wedges of 30 degrees, from the top clockwise, close the circle; the inner
                // 35 % stays open. A lit lens runs the loop zero times, so the glow is smooth.
                wedge.addPieSegment(c - jewel, c - jewel, 2 * jewel, 2 * jewel, k * pi / 6, (k + 1) * pi / 6, 0.35f);
                g.setColour(k % 2 ? juce::Colour::fromFloatRGBA(1, 1, 1, on ? 0.05f : 0.04f)
                                  : juce::Colour::fromFloatRGBA(0, 0, 0, on ? 0.04f : 0.10f));
                g.fillPath(wedge);
            }
            // Highlight of the room on the glass.
            const float hx = c - jewel * 0.32f, hy = c - jewel * 0.50f;
            juce::ColourGradient sheen(juce::Colour::fromFloatRGBA(1, 1, 1, on ? 0.6f : 0.4f), hx, hy,
                                       juce::Colour::fromFloatRGBA(1, 1, 1, 0.0f), hx + jewel * 0.45f, hy, true);
            g.setGradientFill(sheen);
            g.fillEllipse(hx - jewel * 0.45f, hy - jewel * 0.45f, jewel * 0.9f, jewel * 0.9f);
            // The jewel sits in the bezel's shadow at its rim.
            juce::ColourGradient rim(juce::Colour::fromFloatRGBA(0, 0, 0, 0.0f), c, c,
                                     juce::Colour::fromFloatRGBA(0, 0, 0, 0.5f), c + jewel, c, true);
            // Transparent up to 80 % of the radius, so the shadow lies only in the outer fifth.
            rim.addColour(0.8, juce::Colour::fromFloatRGBA(0, 0, 0, 0.0f));
            g.setGradientFill(rim);
            g.fillPath(lens);
            g.restoreState();
            if (on)
            {
                // Light spilling onto the bezel.
                juce::ColourGradient halo(juce::Colour::fromFloatRGBA(1.0f, 0.55f, 0.2f, 0.35f), c, c,
                                          juce::Colour::fromFloatRGBA(1.0f, 0.45f, 0.1f, 0.0f), c + s * 0.47f, c, true);
                // The halo reaches zero at s * 0.47, where its ellipse ends. At the jewel's edge,
                // s * 0.27, its alpha is still about 0.15.
                g.setGradientFill(halo);
                g.fillEllipse(c - s * 0.47f, c - s * 0.47f, s * 0.94f, s * 0.94f);
            }
        }
        copyFrame(frame, strip, on);
    }
    return strip;
}
} // namespace qx::artgen
