#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qx::analog
{
/** The moving-coil movement of the plate meter as pure functions: a stiff, slightly underdamped spring stepped
    at a fixed 240 Hz inside each 16 ms timer tick, so the needle swings and settles the same on every host. */

/** Needle position asked for by a reading in dB: 1 at +3 dB, 0.708 at 0 dB, the −40 dB point below that;
    readings above +4 dB count as +4. */
float meterTarget(float dB);

struct NeedleState
{
    float position = 0.0f; ///< 0 at the left end of the scale, 1 at the right end
    float velocity = 0.0f; ///< positions per second
};

/** One timer tick: four 1/240 s steps towards `target`; the position rests between the stops −0.03 and 1.04. */
NeedleState stepNeedle(NeedleState state, float target);

/** One timer tick of the lamp brightness towards `target` (12 % of the difference). */
float stepMeterLamp(float lamp, float target);

/** Needle angle in degrees, 0 straight up, clockwise positive; drawn no further than 1.03 of the travel. */
float needleAngle(float position, float halfSweep);

/** Horizontal place of lamp `index` of `count` across the face, as a fraction of its width. */
float meterLampFraction(int index, int count);

/** The needle drawn at `angleDegrees` about `pivot`: its tail and tip, and the tapered body from 3.6 units
    wide at the tail to 1.4 at the tip. */
struct NeedleShape
{
    juce::Point<float> tail, tip;
    juce::Point<float> body[4];
};
NeedleShape needleShape(juce::Point<float> pivot, float angleDegrees, float length, float tailDistance, float unit);
} // namespace qx::analog
