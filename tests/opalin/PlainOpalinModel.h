/*
 * Runs a leveler model over a block of audio in float, one sample at a time, replacing the samples
 * in place and updating the state copied from another model. For each sample the controls glide
 * first, then the loudest channel and the previous sample's output drive a detector, whose
 * integrator, light and cell stages yield one gain reduction shared by all channels. The audio
 * path then applies that gain and the colouring per channel. Its result before the output gain
 * becomes the feedback for the next sample, so samples must be processed in order. Small helpers
 * glide the controls, pick the signed peak and turn tiny values into zero.
 */
#pragma once

#include "OpalinMath.h"
#include "OpalinModel.h"

#include <algorithm>
#include <cmath>

namespace qx::test
{
namespace plain
{
// Decaying filter states would otherwise creep into the denormal range, where arithmetic can be
// very slow. Below 1e-20 they become exactly zero.
inline float flushed(float v)
{
    return std::abs(v) < 1.0e-20f ? 0.0f : v;
}

// Exact comparison works here because advance() stores the target itself in both stages once they
// are close enough.
inline bool isSettled(const OpalinModel::Smoother& s, float target)
{
    return s.stage1 == target && s.stage2 == target;
}

// Two one-pole stages in series, the second following the first's new value. Gliding from 0 to 1
// with a coefficient of 0.5 gives 0.25 on the first call (stage1 0.5) and 0.5 on the second
// (stage1 0.75).
inline float advance(OpalinModel::Smoother& s, float target)
{
    if (isSettled(s, target))
        return target;

    s.stage1 = s.stage1 + (target - s.stage1) * s.coefficient;
    s.stage2 = s.stage2 + (s.stage1 - s.stage2) * s.coefficient;

    // The added 1 keeps the tolerance above zero for a target of 0; a target of 3 gives 4e-6. Both
    // stages must be close, since a first stage still on its way would pull the second off again.
    const float tolerance = (std::abs(target) + 1.0f) * 1.0e-6f;
    if (std::abs(target - s.stage2) <= tolerance && std::abs(target - s.stage1) <= tolerance)
    {
        s.stage1 = target;
        s.stage2 = target;
    }
    return s.stage2;
}

// Returns the value of largest magnitude with its sign: {0.2, -0.7} gives -0.7. On a tie the
// earlier channel wins, and no channels give 0.
inline float signedPeak(const float* values, int count)
{
    float peak = 0.0f;
    for (int n = 0; n < count; ++n)
        if (n == 0 || std::abs(values[n]) > std::abs(peak))
            peak = values[n];
    return peak;
}

} // namespace plain

/** The leveler's sample loop written plainly, one sample and one step after the other, as the
    reference that the model's own loop must match to the bit. It works on a copy of a model's
    state, so both can be run side by side from the same start. */
struct PlainOpalinModel : OpalinModel
{
    explicit PlainOpalinModel(const OpalinModel& m) : OpalinModel(m) {}

    float process(float* const* channelData, int channelCount, int numSamples)
    {
        using namespace plain;
        if (numSamples <= 0)
            return grDb;

        const auto& t = tuning;
        // Channels beyond either count are left as they are. With none left, the detector still
        // runs on a peak of 0 and the state moves on.
        const int numCh = std::clamp(std::min(channelCount, numChannels), 0, maxChannels);

        const float detectorA = std::max(0.001f, t.detectorLimit);
        const float driveNorm = std::max(1.0f, t.driveNorm);

        // Integrator constants
        const float w = integratorRate;
        const float leak = integratorLeak;
        const float kneeB = std::max(0.001f, t.integratorKnee);
        const float kneeN = t.integratorKneePower;
        // The magnitude at which (|y| / kneeB) ^ kneeN falls to 1e-8, too little to change a float
        // 1.0 it is added to. With a kneeN of 2 it is 1e-4 times kneeB.
        const float linearLimit = kneeB * std::pow(1.0e-8f, 1.0f / std::max(0.1f, kneeN));
        const float wK = w * leak;

        const float satA = saturationCoef;
        const float satS = t.saturationLevel;

        const float fastTime = std::max(0.0001f, t.fastTimeSeconds);
        const float slowTime = std::max(0.001f, t.slowTimeSeconds);
        const float cellTime = std::max(0.00001f, t.cellTimeSeconds);
        const float dt = invSampleRate;

        const bool inputShaperUsed = t.inputShapeCubic != 0.0f || t.inputShapeSquare != 0.0f;
        const bool outputShaperUsed = t.outputShapeCubic != 0.0f || t.outputShapeSquare != 0.0f;
        const float invClipPower = 1.0f / t.clipPower;
        const float clipIdentity = qx::opalin::softClipIdentityBelow(t.clipPower);
        // The clipper's output for the bias alone. Subtracting it in the audio path makes a zero
        // input give a zero output.
        const float clipBias = qx::opalin::softClip(t.tubeBias, t.clipPower, invClipPower, clipIdentity);

        float x[maxChannels];
        float candidate[maxChannels];
        // Declared outside the loop because the last sample's value is needed for grDb at the end.
        float f = 0.0f;

        for (int j = 0; j < numSamples; ++j)
        {
            // 1-2. Controls
            const bool driveWasSettled = isSettled(driveSmoother, driveTarget);
            const float d = advance(driveSmoother, driveTarget);
            const float G = advance(gainSmoother, gainTarget);
            const float e = advance(emphasisSmoother, emphasisTarget);
            const float k = advance(exponentSmoother, exponentTarget);
            const float l = advance(limitFeedSmoother, limitFeedTarget);
            const float c = advance(colourSmoother, colourTarget);

            const float P = driveWasSettled ? harmonicDrive : t.harmonicScale * std::pow(d / driveNorm, t.drivePower);

            // 3. Input
            for (int n = 0; n < numCh; ++n)
            {
                float xn = channelData[n][j];
                // The colour amount scales both terms, so at a colour of 0 the shaper is passed
                // over and its low-pass state stands still.
                if (inputShaperUsed && (t.inputShapeCubic * c != 0.0f || t.inputShapeSquare * c != 0.0f))
                {
                    auto& ch = channels[n];
                    ch.inputShaperLow = flushed(ch.inputShaperLow + (xn - ch.inputShaperLow) * shaperLowCoef);
                    // The limit of 8 bounds the correction below: the cube stays within 512 and
                    // the square within 64.
                    const float v = std::clamp(ch.inputShaperLow * shaperScale, -8.0f, 8.0f);
                    xn = xn - t.inputShapeCubic * c * (v * v * v) - t.inputShapeSquare * c * (v * v);
                }
                x[n] = xn;
            }
            const float p = signedPeak(x, numCh);

            // 4-5. Detector input and side-chain emphasis
            const float u = l * p + feedback;
            emphasisLow = emphasisLow + (u - emphasisLow) * emphasisLowCoef;
            bassLow = bassLow + (u - bassLow) * bassLowCoef;
            // `u - emphasisLow` is what the low-pass leaves out, so `e` raises the highs and 0
            // leaves them flat. Both low-passes are updated first and enter with this sample's
            // value.
            const float s = u + e * (u - emphasisLow) + bassBoost * bassLow;

            // 6. Drive and soft limit
            const float td = d * s;
            // The squared term makes the limit uneven: with a detectorA of 1 and a detectorEven of
            // 0.1, a td of 1 gives 0.80 and -1 gives -0.72.
            const float q = detectorA * std::tanh((td + t.detectorEven * (td * td) / detectorA) / detectorA);

            // 7. Integrator whose leak grows steeply past the knee (one implicit step)
            float v = q;
            if (leak > 0.0f)
            {
                const float z = integrator;
                const float r = z + w * q;
                // The implicit step solves y + wK * y * (1 + tk) = r, and this is its answer when
                // the knee term tk is negligible.
                const float linear = r / (1.0f + wK);
                float y;
                if (std::abs(linear) <= linearLimit)
                {
                    y = linear;
                }
                else
                {
                    y = z;
                    // Newton's method from the previous state: delta is the equation's residual
                    // over its slope, at most four times. The correction is applied before the
                    // test, so the step that ends the loop still counts. Regrouping the products
                    // could change the last bit of the result.
                    for (int step = 0; step < 4; ++step)
                    {
                        const float tk = qx::opalin::powKnee(std::abs(y) / kneeB, kneeN);
                        const float delta =
                            ((tk + 1.0f) * w * leak * y + y - r) / (((kneeN + 1.0f) * tk + 1.0f) * w * leak + 1.0f);
                        y = y - delta;
                        if (step < 3 && std::abs(delta) <= 1.0e-6f * std::abs(y))
                            break;
                    }
                }
                // The output is the state's rate of change, the input less the leak. From rest
                // with w 0.1, leak 1 and q 1 the linear case gives y = 0.0909 and v = 0.909.
                v = (y - z) / w;
                integrator = flushed(y);
            }

            // 8. Band-limited saturation of the low part of the detector signal
            if (satS > 0.0f)
            {
                saturationLow = saturationLow + (v - saturationLow) * satA;
                const float mu = saturationLow / satS;
                float D;
                // For small mu, tanh(mu) and mu nearly cancel and the difference would lose most
                // of its digits. The first two terms of the series, -mu^3/3 + 2mu^5/15, keep them.
                if (std::abs(mu) < 0.05f)
                    D = satS * (mu * mu * mu) * (0.13333334f * (mu * mu) - 0.33333334f);
                else
                    D = satS * std::tanh(mu) - saturationLow;
                // Runs D backwards through the one-pole low-pass, so that the low part of v
                // becomes satS * tanh(mu) while the rest passes. This needs the previous sample's
                // D, hence the store comes after.
                v = v + (D - (1.0f - satA) * saturationDeficit) / satA;
                saturationDeficit = flushed(D);
                saturationLow = flushed(saturationLow);
            }

            // 9-10. Light
            float gIn = std::max(0.0f, std::abs(v) - t.cellThreshold);
            if (t.cellDriveExponent != 1.0f)
                gIn = std::pow(gIn, t.cellDriveExponent);
            light = light + (gIn - light) * (gIn > light ? lightAttackCoef : lightReleaseCoef);

            // 11. Cell and its two memories (explicit Euler step)
            {
                // The old values are held so that all three rates below come from the same moment;
                // only the light is already this sample's.
                const float X = cell;
                const float R1 = fastMemory;
                const float R2 = slowMemory;
                const float L = light;

                float Xf = 0.0f;
                if (X > 0.0f)
                    Xf = t.fastExponent == 1.0f ? X : std::pow(X, t.fastExponent);

                const float dR1 = (1.0f - R1) * t.fastGain * Xf - R1 / fastTime;
                const float dR2 = (1.0f - R2) * t.slowGain * X - R2 / slowTime;
                // With a knee set, the coupling weakens as the cell rises: at X equal to the knee
                // it is half of fastCoupling.
                const float coupling =
                    t.fastCouplingKnee > 0.0f
                        ? t.fastCoupling / (1.0f + std::pow(X / t.fastCouplingKnee, t.fastCouplingKneePower))
                        : t.fastCoupling;

                // The memories act through their rates: with positive couplings, a filling memory
                // draws the cell down and an emptying one holds it up, which slows the release.
                cell = std::max(0.0f, X + dt * ((L - X) / cellTime - t.cellSquareLoss * (X * X) - coupling * dR1 -
                                                t.slowCoupling * dR2));
                fastMemory = std::clamp(R1 + dt * dR1, 0.0f, 1.0f);
                slowMemory = std::clamp(R2 + dt * dR2, 0.0f, 1.0f);

                // Flushed only after the step has used them; the gain law below already reads the
                // flushed light and cell.
                emphasisLow = flushed(emphasisLow);
                bassLow = flushed(bassLow);
                light = flushed(light);
                cell = flushed(cell);
                fastMemory = flushed(fastMemory);
                slowMemory = flushed(slowMemory);
            }

            // 12. Gain law
            const float g = t.lightWeight * light + cell;
            f = g > 0.0f ? t.grScale * std::pow(g, k) : 0.0f;
            // v carries a sign, so the sum may fall below zero. The floor keeps 1 + f at 1 or
            // more, and the gain never boosts.
            if (t.grDirect != 0.0f)
                f = std::max(0.0f, f + v * t.grDirect / detectorA);

            // 13. Level-dependent distortion
            float h = 0.0f;
            // Below a reduction of 0.001 no distortion is added, which also keeps the division by
            // a power of f away from zero.
            if (c > 0.0f && P != 0.0f && f > 0.001f)
            {
                const float kappa = qx::opalin::powKnee(f / t.harmonicKnee, t.harmonicKneePower);
                h = std::clamp(P / qx::opalin::powKnee(f, t.harmonicGrPower) * kappa / (kappa + 1.0f), -200.0f, 200.0f) * c;
            }

            // 14-15. Audio path
            const float a = 1.0f / (1.0f + f);
            for (int n = 0; n < numCh; ++n)
            {
                float y = x[n] * a;
                // `y * y` adds even harmonics; `y * |y|` keeps the sign of y and adds odd ones.
                if (h != 0.0f)
                    y = y + h * (y * y) + t.oddToEven * h * y * std::abs(y);

                float out;
                if (c > 0.0f)
                {
                    auto& ch = channels[n];
                    ch.colourDcOut = colourDcPole * (ch.colourDcOut + y - ch.colourDcIn);
                    ch.colourDcIn = y;
                    ch.colourLow = ch.colourLow + (ch.colourDcOut - ch.colourLow) * colourLowCoef;

                    // A trapezoidal one-pole step: lp is the low part and the state moves by twice
                    // nu. The shelf then scales only what lies above lp.
                    const float nu = (ch.colourLow - ch.shelfState) * shelfCoef;
                    const float lp = ch.shelfState + nu;
                    ch.shelfState = lp + nu;
                    const float sh = ch.colourLow + shelfGain * (ch.colourLow - lp);

                    // At full colour sh is taken directly, because y + (sh - y) can round to a
                    // neighbouring float.
                    const float b = c == 1.0f ? sh : y + c * (sh - y);
                    candidate[n] = b;
                    const float o = b * G;

                    const float tw = (o + t.tubeSquare * (o * o) - t.tubeCube * (o * o * o)) / t.tubeScale + t.tubeBias;
                    float tube =
                        t.tubeScale * (qx::opalin::softClip(tw, t.clipPower, invClipPower, clipIdentity) - clipBias);

                    if (outputShaperUsed)
                    {
                        ch.outputShaperLow = flushed(ch.outputShaperLow + (tube - ch.outputShaperLow) * shaperLowCoef);
                        const float vo = std::clamp(ch.outputShaperLow * shaperScale, -8.0f, 8.0f);
                        tube = tube - t.outputShapeCubic * (vo * vo * vo) - t.outputShapeSquare * (vo * vo);
                    }

                    const float od = outputDcPole * ch.outputDcOut + tube - ch.outputDcIn;
                    ch.outputDcIn = tube;
                    ch.outputDcOut = od;

                    out = c == 1.0f ? od : o + c * (od - o);

                    ch.colourDcOut = flushed(ch.colourDcOut);
                    ch.colourLow = flushed(ch.colourLow);
                    ch.shelfState = flushed(ch.shelfState);
                    ch.outputDcOut = flushed(ch.outputDcOut);
                }
                else
                {
                    out = y * G;
                    candidate[n] = y;
                }
                channelData[n][j] = flushed(out);
            }

            // 16. Feedback for the next sample, taken before the output gain
            feedback = signedPeak(candidate, numCh);

            // 17. The gain reduction is only ever read after the last sample, so
            // the logarithm is taken once below.
        }

        // The reduction is a positive number of decibels: an f of 0 gives 0 dB, and an f of 1,
        // which halves the signal, gives 6.02 dB.
        grDb = 20.0f * std::log10(1.0f + f);
        return grDb;
    }
};
} // namespace qx::test
