/*
 * Carries a dB reading through to a needle outline: meterTarget sets the goal, stepNeedle moves
 * the state towards it, needleAngle turns the position into degrees and needleShape into points.
 * Nothing is stored here, so the caller must keep the NeedleState and lamp value from tick to
 * tick.
 */
#include "analog/MeterMotion.h"

#include <cmath>

namespace qx::analog
{
float meterTarget(float dB)
{
    // The constant is 10^(-43/20), the formula's own value at -40 dB, so the target does not jump
    // at the floor.
    if (dB < -40.0f)
        return 0.0070794565f;
    return std::pow(10.0f, (std::min(dB, 4.0f) - 3.0f) / 20.0f);
}

NeedleState stepNeedle(NeedleState s, float target)
{
    constexpr float dt = 0.004166667f;
    for (int i = 0; i < 4; ++i)
    {
        // The position moves by the velocity just updated; swapping the two lines would change the
        // swing.
        s.velocity += ((target - s.position) * 174.09981f - 20.583714f * s.velocity) * dt;
        s.position = juce::jlimit(-0.03f, 1.04f, s.position + s.velocity * dt);
    }
    return s;
}

float stepMeterLamp(float lamp, float target)
{
    return lamp + (target - lamp) * 0.12f;
}

float needleAngle(float position, float halfSweep)
{
    return juce::jlimit(-0.03f, 1.03f, position) * 2.0f * halfSweep - halfSweep;
}

float meterLampFraction(int index, int count)
{
    if (count <= 1)
        return 0.5f;
    return 0.14f + 0.72f * float(index) / float(count - 1);
}

NeedleShape needleShape(juce::Point<float> pivot, float angleDegrees, float length, float tailDistance, float unit)
{
    const auto radians = juce::degreesToRadians(angleDegrees);
    const juce::Point<float> u(std::sin(radians), -std::cos(radians));

    NeedleShape shape;
    shape.tail = pivot + u * tailDistance;
    shape.tip = pivot + u * (length + 16.0f * unit);

    const auto along = shape.tip - shape.tail;
    const auto norm = along.getDistanceFromOrigin();
    // If tail and tip coincide, a fixed normal avoids dividing by zero.
    const auto n = norm > 0.0f ? juce::Point<float>(-along.y, along.x) / norm : juce::Point<float>(1.0f, 0.0f);
    shape.body[0] = shape.tail + n * (1.8f * unit);
    shape.body[1] = shape.tip + n * (0.7f * unit);
    shape.body[2] = shape.tip - n * (0.7f * unit);
    shape.body[3] = shape.tail - n * (1.8f * unit);
    return shape;
}
} // namespace qx::analog
