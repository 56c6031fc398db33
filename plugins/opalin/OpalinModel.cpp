#include "OpalinModel.h"

#include "OpalinMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr double pi = 3.1415926535897932384626433832795;

// States that decay towards zero are stored as zero once tiny, so they never
// turn denormal and slow the audio thread down.
inline float flushed(float v)
{
    return std::abs(v) < 1.0e-20f ? 0.0f : v;
}

inline float dbToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

// One-pole coefficient for a corner frequency, computed in double.
inline float onePoleCoef(double hz, double fs)
{
    return (float)(1.0 - std::exp(-twoPi * hz / fs));
}

inline bool isSettled(const OpalinModel::Smoother& s, float target)
{
    return s.stage1 == target && s.stage2 == target;
}

inline float advance(OpalinModel::Smoother& s, float target)
{
    if (isSettled(s, target))
        return target;

    s.stage1 = s.stage1 + (target - s.stage1) * s.coefficient;
    s.stage2 = s.stage2 + (s.stage1 - s.stage2) * s.coefficient;

    const float tolerance = (std::abs(target) + 1.0f) * 1.0e-6f;
    if (std::abs(target - s.stage2) <= tolerance && std::abs(target - s.stage1) <= tolerance)
    {
        s.stage1 = target;
        s.stage2 = target;
    }
    return s.stage2;
}

// The sample of largest magnitude with its sign; the earlier one wins a tie.
inline float signedPeak(const float* values, int count)
{
    float peak = 0.0f;
    for (int n = 0; n < count; ++n)
        if (n == 0 || std::abs(values[n]) > std::abs(peak))
            peak = values[n];
    return peak;
}
} // namespace

//==============================================================================
OpalinModel::OpalinModel()
{
    updateCoefficients();
    clearState();
    snapSmoothers();
    snapPending = true;
}

void OpalinModel::prepare(int channelCount, double rate)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    numChannels = std::clamp(channelCount, 1, maxChannels);
    updateCoefficients();
    clearState();
    snapSmoothers();
    snapPending = true;
}

void OpalinModel::reset()
{
    clearState();
    snapSmoothers();
    snapPending = true;
}

void OpalinModel::setParameters(const Parameters& newParams)
{
    params = newParams;
    params.peakReduction = std::clamp(params.peakReduction, 0.0f, 100.0f);
    params.gain = std::clamp(params.gain, 0.0f, 100.0f);
    params.emphasis = std::clamp(params.emphasis, 0.0f, 100.0f);
    updateCoefficients();

    if (snapPending)
    {
        snapSmoothers();
        snapPending = false;
    }
}

//==============================================================================
void OpalinModel::clearState()
{
    for (auto& c : channels)
        c = ChannelState{};

    feedback = 0.0f;
    emphasisLow = 0.0f;
    bassLow = 0.0f;
    light = 0.0f;
    cell = 0.0f;
    fastMemory = 0.0f;
    slowMemory = 0.0f;
    grDb = 0.0f;
    integrator = 0.0f;
    saturationLow = 0.0f;
    saturationDeficit = 0.0f;
}

void OpalinModel::snapSmoothers()
{
    const auto snap = [](Smoother& s, float target) { s.stage1 = s.stage2 = target; };
    snap(driveSmoother, driveTarget);
    snap(gainSmoother, gainTarget);
    snap(emphasisSmoother, emphasisTarget);
    snap(exponentSmoother, exponentTarget);
    snap(limitFeedSmoother, limitFeedTarget);
    snap(colourSmoother, colourTarget);
}

void OpalinModel::updateCoefficients()
{
    const auto& t = tuning;
    const double fs = sampleRate;
    const double m = 0.45 * fs;
    const bool limit = params.mode == 1;

    // Drive: a curve of levels at Peak Reduction 10, 20, ... 100, falling
    // linearly in amplitude to nothing below the first point.
    const float x = params.peakReduction / 10.0f;
    if (x <= 0.0f)
    {
        driveTarget = 0.0f;
    }
    else
    {
        float level = 0.0f;
        float scale = 1.0f;
        if (x < 1.0f)
        {
            level = t.driveCurveDb[0];
            scale = x;
        }
        else
        {
            const int i = (int)x;
            if (i >= 9)
                level = t.driveCurveDb[9];
            else
                level = t.driveCurveDb[i - 1] + (t.driveCurveDb[i] - t.driveCurveDb[i - 1]) * (x - (float)i);
        }
        const float offset = limit ? t.limitDriveOffsetDb : 0.0f;
        driveTarget = scale * dbToGain(level + t.driveOffsetDb + offset);
    }

    exponentTarget = limit ? t.grExponent * t.limitExponentScale : t.grExponent;
    harmonicDrive = t.harmonicScale * std::pow(driveTarget / std::max(1.0f, t.driveNorm), t.drivePower);
    limitFeedTarget = limit ? t.limitFeedForward : 0.0f;
    colourTarget = params.colour ? 1.0f : 0.0f;

    const auto slow = (float)(1.0 - std::exp(-1.0 / (0.006 * fs)));
    const auto fast = (float)(1.0 - std::exp(-1.0 / (0.004 * fs)));
    driveSmoother.coefficient = slow;
    emphasisSmoother.coefficient = slow;
    exponentSmoother.coefficient = slow;
    limitFeedSmoother.coefficient = slow;
    gainSmoother.coefficient = fast;
    colourSmoother.coefficient = fast;

    gainTarget = dbToGain(t.gainMinDb + (t.gainMaxDb - t.gainMinDb) * params.gain / 100.0f);
    invSampleRate = (float)(1.0 / fs);

    const auto timeCoef = [fs](float seconds)
    {
        const double steps = fs * (double)seconds;
        const double exponent = steps < 0.001 ? -1000.0 : -1.0 / steps;
        return (float)(1.0 - std::exp(exponent));
    };
    lightAttackCoef = timeCoef(t.lightAttackSeconds);
    lightReleaseCoef = timeCoef(t.lightReleaseSeconds);

    emphasisLowCoef = onePoleCoef(std::min(m, (double)t.emphasisSplitHz), fs);
    emphasisTarget = dbToGain((params.emphasis / 100.0f) * t.emphasisMaxDb) - 1.0f;

    bassLowCoef = onePoleCoef(std::min(m, (double)t.bassSplitHz), fs);
    bassBoost = dbToGain(t.bassBoostDb) - 1.0f;

    colourDcPole = (float)std::exp(-twoPi * (double)t.colourDcHz / fs);
    colourLowCoef = (double)t.colourLowPassHz >= m ? 1.0f : onePoleCoef(t.colourLowPassHz, fs);
    outputDcPole = (float)std::exp(-twoPi * (double)t.outputDcHz / fs);

    const double a = std::tan(pi * std::min(m, (double)t.shelfHz) / fs);
    shelfCoef = (float)(a / (a + 1.0));
    shelfGain = dbToGain(t.shelfDb) - 1.0f;

    shaperLowCoef = onePoleCoef(1.0, fs);
    shaperScale = t.shaperGain;

    integratorRate = (float)(twoPi * 100.0 / fs);
    integratorLeak = std::max(0.0f, t.integratorLeakPercent) / 100.0f;

    saturationCoef = onePoleCoef(t.saturationHz < 1.0f ? 1.0 : std::min(m, (double)t.saturationHz), fs);
}

//==============================================================================
namespace
{
// x^e for an exponent fixed over a call: the whole exponents 2, 4 and 6 by repeated
// multiplication and 1 as x itself (the same floats as qx::opalin::powKnee), chosen once.
struct KneePower
{
    explicit KneePower(float exponent)
        : e(exponent), kind(e == 1.0f ? 1 : e == 2.0f ? 2 : e == 4.0f ? 4 : e == 6.0f ? 6 : 0)
    {
    }

    float operator()(float x) const
    {
        switch (kind)
        {
            case 1: return x;
            case 2: return x * x;
            case 4: return x * x * x * x;
            case 6: return x * x * x * x * x * x;
            default: return std::pow(x, e);
        }
    }

    float e;
    int kind;
};

inline bool sameFloat(float a, float b)
{
    std::uint32_t ua, ub;
    std::memcpy(&ua, &a, sizeof ua);
    std::memcpy(&ub, &b, sizeof ub);
    return ua == ub;
}

// Samples per pass: the detector pass and the output pass each run over this many samples.
constexpr int spanLength = 32;
} // namespace

// Two passes over each span of samples. The detector pass is the serial part: it carries the
// feedback from each sample to the next, up to each channel's peak candidate (before the output
// gain). The output pass then runs the output gain, tube stage and DC blocker, which feed nothing
// back, so their samples no longer wait for one another. Each value is computed by the same
// operations in the same order as a single pass would, so the results are the same floats.
float OpalinModel::process(float* const* channelData, int channelCount, int numSamples)
{
    if (numSamples <= 0)
        return grDb;

    const Tuning t = tuning;
    const int numCh = std::clamp(std::min(channelCount, numChannels), 0, maxChannels);

    const float detectorA = std::max(0.001f, t.detectorLimit);
    const float driveNorm = std::max(1.0f, t.driveNorm);

    // Integrator constants
    const float w = integratorRate;
    const float leak = integratorLeak;
    const float kneeB = std::max(0.001f, t.integratorKnee);
    const float kneeN = t.integratorKneePower;
    const KneePower integratorPower(kneeN);
    const float linearLimit = kneeB * std::pow(1.0e-8f, 1.0f / std::max(0.1f, kneeN));
    const float wK = w * leak;

    const float satA = saturationCoef;
    const float satS = t.saturationLevel;

    const float fastTime = std::max(0.0001f, t.fastTimeSeconds);
    const float slowTime = std::max(0.001f, t.slowTimeSeconds);
    const float cellTime = std::max(0.00001f, t.cellTimeSeconds);
    const float dt = invSampleRate;

    const KneePower harmonicKneePower(t.harmonicKneePower);
    const KneePower harmonicGrPower(t.harmonicGrPower);

    const bool inputShaperUsed = t.inputShapeCubic != 0.0f || t.inputShapeSquare != 0.0f;
    const bool outputShaperUsed = t.outputShapeCubic != 0.0f || t.outputShapeSquare != 0.0f;
    const float invClipPower = 1.0f / t.clipPower;
    const float clipIdentity = qx::opalin::softClipIdentityBelow(t.clipPower);
    const float clipBias = qx::opalin::softClip(t.tubeBias, t.clipPower, invClipPower, clipIdentity);

    // The detector state in locals for the call (no store to the audio can touch them).
    float fb = feedback;
    float emphLow = emphasisLow;
    float bLow = bassLow;
    float lightState = light;
    float cellState = cell;
    float fastMem = fastMemory;
    float slowMem = slowMemory;
    float integ = integrator;
    float satLow = saturationLow;
    float satDeficit = saturationDeficit;

    Smoother drive = driveSmoother, gainS = gainSmoother, emph = emphasisSmoother, expo = exponentSmoother,
             limitFeed = limitFeedSmoother, colourS = colourSmoother;
    const float driveT = driveTarget, gainT = gainTarget, emphT = emphasisTarget, expoT = exponentTarget,
                limitFeedT = limitFeedTarget, colourT = colourTarget;
    const float harmonic = harmonicDrive;
    const float attackCoef = lightAttackCoef, releaseCoef = lightReleaseCoef;
    const float emphCoef = emphasisLowCoef, bassCoef = bassLowCoef, boost = bassBoost;
    const float cDcPole = colourDcPole, cLowCoef = colourLowCoef, oDcPole = outputDcPole;
    const float shCoef = shelfCoef, shGain = shelfGain, shaperCoef = shaperLowCoef, shaperGain = shaperScale;

    float x[maxChannels];
    float candidate[maxChannels];
    float f = 0.0f;
    float lastDrive = std::numeric_limits<float>::quiet_NaN(), lastDrivePower = 0.0f;

    // Per span: each sample's output gain and colour amount, and each channel's peak candidate
    // waiting for the output pass.
    float spanG[spanLength];
    float spanC[spanLength];
    float spanB[maxChannels][spanLength];

    for (int start = 0; start < numSamples; start += spanLength)
    {
        const int count = std::min(spanLength, numSamples - start);

        // Detector pass
        for (int i = 0; i < count; ++i)
        {
            const int j = start + i;

            // 1-2. Controls
            const bool driveWasSettled = isSettled(drive, driveT);
            const float d = advance(drive, driveT);
            const float G = advance(gainS, gainT);
            const float e = advance(emph, emphT);
            const float k = advance(expo, expoT);
            const float l = advance(limitFeed, limitFeedT);
            const float c = advance(colourS, colourT);

            // A drive that stops gliding short of its target (float steps too small to move it)
            // repeats the same value: its power is then the same float as last time.
            if (!driveWasSettled && !sameFloat(d, lastDrive))
            {
                lastDrive = d;
                lastDrivePower = t.harmonicScale * std::pow(d / driveNorm, t.drivePower);
            }
            const float P = driveWasSettled ? harmonic : lastDrivePower;

            // 3. Input
            for (int n = 0; n < numCh; ++n)
            {
                float xn = channelData[n][j];
                if (inputShaperUsed && (t.inputShapeCubic * c != 0.0f || t.inputShapeSquare * c != 0.0f))
                {
                    auto& ch = channels[n];
                    ch.inputShaperLow = flushed(ch.inputShaperLow + (xn - ch.inputShaperLow) * shaperCoef);
                    const float v = std::clamp(ch.inputShaperLow * shaperGain, -8.0f, 8.0f);
                    xn = xn - t.inputShapeCubic * c * (v * v * v) - t.inputShapeSquare * c * (v * v);
                }
                x[n] = xn;
            }
            const float p = signedPeak(x, numCh);

            // 4-5. Detector input and side-chain emphasis
            const float u = l * p + fb;
            emphLow = emphLow + (u - emphLow) * emphCoef;
            bLow = bLow + (u - bLow) * bassCoef;
            const float s = u + e * (u - emphLow) + boost * bLow;

            // 6. Drive and soft limit
            const float td = d * s;
            const float q = detectorA * std::tanh((td + t.detectorEven * (td * td) / detectorA) / detectorA);

            // 7. Integrator whose leak grows steeply past the knee (one implicit step)
            float v = q;
            if (leak > 0.0f)
            {
                const float z = integ;
                const float r = z + w * q;
                const float linear = r / (1.0f + wK);
                float y;
                if (std::abs(linear) <= linearLimit)
                {
                    y = linear;
                }
                else
                {
                    y = z;
                    for (int step = 0; step < 4; ++step)
                    {
                        const float tk = integratorPower(std::abs(y) / kneeB);
                        const float delta =
                            ((tk + 1.0f) * w * leak * y + y - r) / (((kneeN + 1.0f) * tk + 1.0f) * w * leak + 1.0f);
                        y = y - delta;
                        if (step < 3 && std::abs(delta) <= 1.0e-6f * std::abs(y))
                            break;
                    }
                }
                v = (y - z) / w;
                integ = flushed(y);
            }

            // 8. Band-limited saturation of the low part of the detector signal
            if (satS > 0.0f)
            {
                satLow = satLow + (v - satLow) * satA;
                const float mu = satLow / satS;
                float D;
                if (std::abs(mu) < 0.05f)
                    D = satS * (mu * mu * mu) * (0.13333334f * (mu * mu) - 0.33333334f);
                else
                    D = satS * std::tanh(mu) - satLow;
                v = v + (D - (1.0f - satA) * satDeficit) / satA;
                satDeficit = flushed(D);
                satLow = flushed(satLow);
            }

            // 9-10. Light
            float gIn = std::max(0.0f, std::abs(v) - t.cellThreshold);
            if (t.cellDriveExponent != 1.0f)
                gIn = std::pow(gIn, t.cellDriveExponent);
            lightState = lightState + (gIn - lightState) * (gIn > lightState ? attackCoef : releaseCoef);

            // 11. Cell and its two memories (explicit Euler step)
            {
                const float X = cellState;
                const float R1 = fastMem;
                const float R2 = slowMem;
                const float L = lightState;

                float Xf = 0.0f;
                if (X > 0.0f)
                    Xf = t.fastExponent == 1.0f ? X : std::pow(X, t.fastExponent);

                const float dR1 = (1.0f - R1) * t.fastGain * Xf - R1 / fastTime;
                const float dR2 = (1.0f - R2) * t.slowGain * X - R2 / slowTime;
                const float coupling =
                    t.fastCouplingKnee > 0.0f
                        ? t.fastCoupling / (1.0f + std::pow(X / t.fastCouplingKnee, t.fastCouplingKneePower))
                        : t.fastCoupling;

                cellState = std::max(0.0f, X + dt * ((L - X) / cellTime - t.cellSquareLoss * (X * X) -
                                                     coupling * dR1 - t.slowCoupling * dR2));
                fastMem = std::clamp(R1 + dt * dR1, 0.0f, 1.0f);
                slowMem = std::clamp(R2 + dt * dR2, 0.0f, 1.0f);

                emphLow = flushed(emphLow);
                bLow = flushed(bLow);
                lightState = flushed(lightState);
                cellState = flushed(cellState);
                fastMem = flushed(fastMem);
                slowMem = flushed(slowMem);
            }

            // 12. Gain law
            const float g = t.lightWeight * lightState + cellState;
            f = g > 0.0f ? t.grScale * std::pow(g, k) : 0.0f;
            if (t.grDirect != 0.0f)
                f = std::max(0.0f, f + v * t.grDirect / detectorA);

            // 13. Level-dependent distortion
            float h = 0.0f;
            if (c > 0.0f && P != 0.0f && f > 0.001f)
            {
                const float kappa = harmonicKneePower(f / t.harmonicKnee);
                h = std::clamp(P / harmonicGrPower(f) * kappa / (kappa + 1.0f), -200.0f, 200.0f) * c;
            }

            // 14-15. Audio path up to each channel's peak candidate
            const float a = 1.0f / (1.0f + f);
            for (int n = 0; n < numCh; ++n)
            {
                float y = x[n] * a;
                if (h != 0.0f)
                    y = y + h * (y * y) + t.oddToEven * h * y * std::abs(y);

                if (c > 0.0f)
                {
                    auto& ch = channels[n];
                    ch.colourDcOut = cDcPole * (ch.colourDcOut + y - ch.colourDcIn);
                    ch.colourDcIn = y;
                    ch.colourLow = ch.colourLow + (ch.colourDcOut - ch.colourLow) * cLowCoef;

                    const float nu = (ch.colourLow - ch.shelfState) * shCoef;
                    const float lp = ch.shelfState + nu;
                    ch.shelfState = lp + nu;
                    const float sh = ch.colourLow + shGain * (ch.colourLow - lp);

                    const float b = c == 1.0f ? sh : y + c * (sh - y);
                    candidate[n] = b;
                    spanB[n][i] = b;

                    ch.colourDcOut = flushed(ch.colourDcOut);
                    ch.colourLow = flushed(ch.colourLow);
                    ch.shelfState = flushed(ch.shelfState);
                }
                else
                {
                    channelData[n][j] = flushed(y * G);
                    candidate[n] = y;
                }
            }
            spanG[i] = G;
            spanC[i] = c;

            // 16. Feedback for the next sample, taken before the output gain
            fb = signedPeak(candidate, numCh);

            // 17. The gain reduction is only ever read after the last sample, so
            // the logarithm is taken once below.
        }

        // Output pass: output gain, tube stage, output shaper and DC blocker of the coloured samples
        for (int n = 0; n < numCh; ++n)
        {
            auto& ch = channels[n];
            float dcIn = ch.outputDcIn;
            float dcOut = ch.outputDcOut;
            float shaperLow = ch.outputShaperLow;
            float* out = channelData[n] + start;
            for (int i = 0; i < count; ++i)
            {
                const float c = spanC[i];
                if (!(c > 0.0f))
                    continue;
                const float o = spanB[n][i] * spanG[i];

                const float tw = (o + t.tubeSquare * (o * o) - t.tubeCube * (o * o * o)) / t.tubeScale + t.tubeBias;
                float tube = t.tubeScale * (qx::opalin::softClip(tw, t.clipPower, invClipPower, clipIdentity) - clipBias);

                if (outputShaperUsed)
                {
                    shaperLow = flushed(shaperLow + (tube - shaperLow) * shaperCoef);
                    const float vo = std::clamp(shaperLow * shaperGain, -8.0f, 8.0f);
                    tube = tube - t.outputShapeCubic * (vo * vo * vo) - t.outputShapeSquare * (vo * vo);
                }

                const float od = oDcPole * dcOut + tube - dcIn;
                dcIn = tube;
                dcOut = flushed(od);

                out[i] = flushed(c == 1.0f ? od : o + c * (od - o));
            }
            ch.outputDcIn = dcIn;
            ch.outputDcOut = dcOut;
            ch.outputShaperLow = shaperLow;
        }
    }

    feedback = fb;
    emphasisLow = emphLow;
    bassLow = bLow;
    light = lightState;
    cell = cellState;
    fastMemory = fastMem;
    slowMemory = slowMem;
    integrator = integ;
    saturationLow = satLow;
    saturationDeficit = satDeficit;
    driveSmoother = drive;
    gainSmoother = gainS;
    emphasisSmoother = emph;
    exponentSmoother = expo;
    limitFeedSmoother = limitFeed;
    colourSmoother = colourS;

    grDb = 20.0f * std::log10(1.0f + f);
    return grDb;
}
