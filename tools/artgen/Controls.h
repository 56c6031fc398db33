#pragma once

#include "Art.h"

namespace qx::artgen
{
/** The hardware controls: knobs, lever switches, lit keys and the lamp, each as a film strip
    (frames stacked vertically, frame 0 at the top).

    Knob bodies are shaded per pixel as turned (lathe) parts: every ring of the body is a material
    with a slope, lit by one fixed light from the upper left, so the highlights stay put while the
    knob turns, as on the real thing. Pointers and levers are paths drawn over them.
*/

/** What a point of a turned part is made of. */
struct Surface
{
    Rgb colour;
    float alpha = 1.0f;
    float slope = 0.0f;    // tilt of the surface away from the viewer, radians, outwards
    float tilt = 0.0f;     // extra tangential tilt (ridges of a knurl), radians
    float specular = 0.0f; // strength of the highlight
    float shininess = 20.0f;
    float spun = 0.0f;   // 0 isotropic, 1 a spun (circularly brushed) finish
    float chrome = 0.0f; // 0 painted, 1 a mirror that shows the room
    bool lit = true;     // false: the colour is used as it is (concentric shading only)
};

/** A turned part's material at radius r (pixels) and angle theta (radians clockwise from 12 o'clock,
    already turned back by the part's rotation so texture turns with it). */
using Profile = std::function<Surface(float r, float theta)>;

/** Shade a turned part centred at (cx, cy) of the image area (x0, y0, size, size) for radii in
    [rMin, rMax), with `samples` × `samples` samples a pixel. Pixels outside that band are left alone;
    pixels inside are replaced. `rotation` turns the texture (radians, clockwise). */
void shadeLathe(juce::Image& image, int x0, int y0, int size, float cx, float cy, const Profile& profile, float rMin,
                float rMax, int samples, float rotation);

//==============================================================================
enum class KnobLook
{
    korrinLarge, // black knurled skirt, spun silver cap that turns inside the clip radius
    korrinSmall,
    opalinLarge, // black bakelite with a silver skirt; the whole knob turns, frames cross-fade
    opalinSmall,
    opalinSelector
};

/** A knob strip: frame i turned to startDeg + sweepDeg · i / (frames − 1). */
juce::Image drawKnobStrip(KnobLook look, int size, int frames, double sweepDeg, double startDeg);

enum class LeverLook
{
    korrin, // slim chrome bat on a knurled ring nut
    opalin  // heavier chrome bat on a hex-ish nut with a washer plate
};

/** A 9-frame lever switch: frame 0 off, frame 8 on. `horizontal`: on = lever to the right, else up. */
juce::Image drawToggleStrip(LeverLook look, int size, bool horizontal);

/** A 2-frame key (unlit, lit) of the given size whose cap fills `face` (pixels) exactly. */
juce::Image drawKeyStrip(int width, int height, juce::Rectangle<int> face);

/** A 2-frame pilot lamp (off, on). */
juce::Image drawLampStrip(int size);
} // namespace qx::artgen
