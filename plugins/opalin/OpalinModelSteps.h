#pragma once

// The leveler's steps, written once for every number kind (OpalinArithmetic.h). Included only by
// the files that build a kind; everyone else sees OpalinModel.h.
#include "OpalinMath.h"
#include "OpalinModel.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace qx::opalin::steps
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr double pi = 3.1415926535897932384626433832795;

// States that decay towards zero are stored as zero once tiny, so they never
// turn denormal and slow the audio thread down.
template <typename R> inline R flushed(R v)
{
    return std::abs(v) < R(1.0e-20f) ? R(0) : v;
}

template <typename R> inline R dbToGain(R db)
{
    return std::pow(R(10), db / R(20));
}

// One-pole coefficient for a corner frequency, computed in double.
template <typename R> inline R onePoleCoef(double hz, double fs)
{
    return (R)(1.0 - std::exp(-twoPi * hz / fs));
}

template <typename S, typename R> inline bool isSettled(const S& s, R target)
{
    return s.stage1 == target && s.stage2 == target;
}

// One step of a two-stage smoother. It snaps to the target once both stages are within
// (|T| + 1)*1e-6 of it, or once a step moves neither stage: the steps (T - s)*a round to
// nothing short of that tolerance at high rates, and the glide would otherwise stall there.
template <typename S, typename R> inline R advance(S& s, R target)
{
    if (isSettled(s, target))
        return target;

    const R stage1 = s.stage1 + (target - s.stage1) * s.coefficient;
    const R stage2 = s.stage2 + (stage1 - s.stage2) * s.coefficient;

    const R tolerance = (std::abs(target) + R(1)) * R(1.0e-6f);
    const bool stalled = stage1 == s.stage1 && stage2 == s.stage2;
    if (stalled || (std::abs(target - stage2) <= tolerance && std::abs(target - stage1) <= tolerance))
    {
        s.stage1 = target;
        s.stage2 = target;
    }
    else
    {
        s.stage1 = stage1;
        s.stage2 = stage2;
    }
    return s.stage2;
}

// The sample of largest magnitude with its sign; the earlier one wins a tie.
template <typename R> inline R signedPeak(const R* values, int count)
{
    R peak = 0;
    for (int n = 0; n < count; ++n)
        if (n == 0 || std::abs(values[n]) > std::abs(peak))
            peak = values[n];
    return peak;
}

// x^e for an exponent fixed over a call: the whole exponents 2, 4 and 6 by repeated
// multiplication and 1 as x itself, chosen once; other exponents
// by the library's pow, or the quick kind's own for positive x.
template <bool quick, typename R> struct KneePower
{
    explicit KneePower(R exponent)
        : e(exponent), kind(e == R(1) ? 1 : e == R(2) ? 2 : e == R(4) ? 4 : e == R(6) ? 6 : 0)
    {
    }

    R operator()(R x) const
    {
        switch (kind)
        {
            case 1: return x;
            case 2: return x * x;
            case 4:
                if constexpr (quick)
                    return (x * x) * (x * x);
                return x * x * x * x;
            case 6:
                if constexpr (quick)
                {
                    const R cube = (x * x) * x;
                    return cube * cube;
                }
                return x * x * x * x * x * x;
            default:
                if constexpr (quick)
                    if (x > R(0))
                        return qx::opalin::powDouble(x, e);
                return std::pow(x, e);
        }
    }

    R e;
    int kind;
};

// x divided by a value fixed over the call: a true division in the plain kinds, a product with
// the reciprocal taken once in the quick one.
template <bool quick, typename R> struct Divisor
{
    explicit Divisor(R d) : value(d), reciprocal(R(1) / d) {}
    R operator()(R x) const
    {
        if constexpr (quick)
            return x * reciprocal;
        else
            return x / value;
    }
    R value, reciprocal;
};

// The library's pow in the plain kinds; the quick kind's own double form.
template <bool quick, typename R> inline R power(R x, R e)
{
    if constexpr (quick)
        return qx::opalin::powDouble(x, e);
    else
        return std::pow(x, e);
}

// Samples per pass: the detector pass and the output pass each run over this many samples.
constexpr int spanLength = 32;
} // namespace qx::opalin::steps

//==============================================================================
template <class A> BasicOpalinModel<A>::BasicOpalinModel()
{
    updateCoefficients();
    clearState();
    snapSmoothers();
    snapPending = true;
}

template <class A> void BasicOpalinModel<A>::prepare(int channelCount, double rate)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    numChannels = std::clamp(channelCount, 1, maxChannels);
    updateCoefficients();
    clearState();
    snapSmoothers();
    snapPending = true;
}

template <class A> void BasicOpalinModel<A>::reset()
{
    clearState();
    snapSmoothers();
    snapPending = true;
}

template <class A> void BasicOpalinModel<A>::setParameters(const Parameters& newParams)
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
template <class A> void BasicOpalinModel<A>::clearState()
{
    for (auto& c : channels)
        c = ChannelState{};

    feedback = 0;
    emphasisLow = 0;
    bassLow = 0;
    light = 0;
    cell = 0;
    fastMemory = 0;
    slowMemory = 0;
    grDb = 0;
    integrator = 0;
    saturationLow = 0;
    saturationDeficit = 0;
    quickMemory = QuickMemory{};
}

template <class A> void BasicOpalinModel<A>::snapSmoothers()
{
    const auto snap = [](Smoother& s, Real target) { s.stage1 = s.stage2 = target; };
    snap(driveSmoother, driveTarget);
    snap(gainSmoother, gainTarget);
    snap(emphasisSmoother, emphasisTarget);
    snap(exponentSmoother, exponentTarget);
    snap(limitFeedSmoother, limitFeedTarget);
    snap(colourSmoother, colourTarget);
}

template <class A> void BasicOpalinModel<A>::updateCoefficients()
{
    using namespace qx::opalin::steps;
    using R = Real;
    const auto& t = tuning;
    const double fs = sampleRate;
    const double m = 0.45 * fs;
    const bool limit = params.mode == 1;

    // Drive: a curve of levels at Peak Reduction 10, 20, ... 100, falling
    // linearly in amplitude to nothing below the first point.
    // NaN, which a host may send, counts as nothing, and only x within the curve becomes an index.
    const R x = R(params.peakReduction) / R(10);
    if (!(x > R(0)))
    {
        driveTarget = 0;
    }
    else
    {
        R level = 0;
        R scale = 1;
        if (x < R(1))
        {
            level = t.driveCurveDb[0];
            scale = x;
        }
        else if (x >= R(9))
        {
            level = t.driveCurveDb[9];
        }
        else
        {
            const int i = (int)x;
            level = R(t.driveCurveDb[i - 1]) + (R(t.driveCurveDb[i]) - R(t.driveCurveDb[i - 1])) * (x - (R)i);
        }
        const R offset = limit ? R(t.limitDriveOffsetDb) : R(0);
        driveTarget = scale * dbToGain(level + R(t.driveOffsetDb) + offset);
    }

    exponentTarget = limit ? R(t.grExponent) * R(t.limitExponentScale) : R(t.grExponent);
    harmonicDrive = R(t.harmonicScale) * std::pow(driveTarget / std::max(R(1), R(t.driveNorm)), R(t.drivePower));
    limitFeedTarget = limit ? R(t.limitFeedForward) : R(0);
    colourTarget = params.colour ? R(1) : R(0);

    const auto slow = (R)(1.0 - std::exp(-1.0 / (0.006 * fs)));
    const auto fast = (R)(1.0 - std::exp(-1.0 / (0.004 * fs)));
    driveSmoother.coefficient = slow;
    emphasisSmoother.coefficient = slow;
    exponentSmoother.coefficient = slow;
    limitFeedSmoother.coefficient = slow;
    gainSmoother.coefficient = fast;
    colourSmoother.coefficient = fast;

    gainTarget = dbToGain(R(t.gainMinDb) + (R(t.gainMaxDb) - R(t.gainMinDb)) * R(params.gain) / R(100));
    invSampleRate = (R)(1.0 / fs);

    const auto timeCoef = [fs](float seconds)
    {
        const double steps = fs * (double)seconds;
        const double exponent = steps < 0.001 ? -1000.0 : -1.0 / steps;
        return (R)(1.0 - std::exp(exponent));
    };
    lightAttackCoef = timeCoef(t.lightAttackSeconds);
    lightReleaseCoef = timeCoef(t.lightReleaseSeconds);

    emphasisLowCoef = onePoleCoef<R>(std::min(m, (double)t.emphasisSplitHz), fs);
    emphasisTarget = dbToGain((R(params.emphasis) / R(100)) * R(t.emphasisMaxDb)) - R(1);

    bassLowCoef = onePoleCoef<R>(std::min(m, (double)t.bassSplitHz), fs);
    bassBoost = dbToGain(R(t.bassBoostDb)) - R(1);

    colourDcPole = (R)std::exp(-twoPi * (double)t.colourDcHz / fs);
    colourLowCoef = (double)t.colourLowPassHz >= m ? R(1) : onePoleCoef<R>(t.colourLowPassHz, fs);
    outputDcPole = (R)std::exp(-twoPi * (double)t.outputDcHz / fs);

    const double a = std::tan(pi * std::min(m, (double)t.shelfHz) / fs);
    shelfCoef = (R)(a / (a + 1.0));
    shelfGain = dbToGain(R(t.shelfDb)) - R(1);

    shaperLowCoef = onePoleCoef<R>(1.0, fs);
    shaperScale = t.shaperGain;

    integratorRate = (R)(twoPi * 100.0 / fs);
    integratorLeak = std::max(R(0), R(t.integratorLeakPercent)) / R(100);

    saturationCoef = onePoleCoef<R>(t.saturationHz < 1.0f ? 1.0 : std::min(m, (double)t.saturationHz), fs);
}

//==============================================================================
// Two passes over each span of samples. The detector pass is the serial part: it carries the
// feedback from each sample to the next, up to each channel's peak candidate (before the output
// gain). The output pass then runs the output gain, tube stage and DC blocker, which feed nothing
// back, so their samples no longer wait for one another. In the plain kinds each value is computed
// by the same operations in the same order as a single pass would; the quick kind rearranges the
// detector chain so each new value enters its filters last (a different rounding of the same
// size or smaller), and in every kind the results do not depend on how the audio is cut into calls.
template <class A>
typename BasicOpalinModel<A>::Real BasicOpalinModel<A>::process(Sample* const* channelData, int channelCount,
                                                                 int numSamples)
{
    using namespace qx::opalin::steps;
    using R = Real;
    constexpr bool quick = A::quick;

    if (numSamples <= 0)
        return grDb;

    const Tuning t = tuning;
    const int numCh = std::clamp(std::min(channelCount, numChannels), 0, maxChannels);

    const R detectorA = std::max(R(0.001f), R(t.detectorLimit));
    const Divisor<quick, R> overDetectorA(detectorA);
    const R driveNorm = std::max(R(1), R(t.driveNorm));

    // Integrator constants
    const R w = integratorRate;
    const Divisor<quick, R> overW(w);
    const R leak = integratorLeak;
    const R kneeB = std::max(R(0.001f), R(t.integratorKnee));
    const Divisor<quick, R> overKneeB(kneeB);
    const R kneeN = t.integratorKneePower;
    const KneePower<quick, R> integratorPower(kneeN);
    const R linearLimit = kneeB * std::pow(R(1.0e-8f), R(1) / std::max(R(0.1f), kneeN));
    const R wK = w * leak;
    const Divisor<quick, R> overOnePlusWK(R(1) + wK);

    const R satA = saturationCoef;
    const Divisor<quick, R> overSatA(satA);
    const R satS = t.saturationLevel;
    const Divisor<quick, R> overSatS(satS);

    const Divisor<quick, R> overFastTime(std::max(R(0.0001f), R(t.fastTimeSeconds)));
    const Divisor<quick, R> overSlowTime(std::max(R(0.001f), R(t.slowTimeSeconds)));
    const Divisor<quick, R> overCellTime(std::max(R(0.00001f), R(t.cellTimeSeconds)));
    const Divisor<quick, R> overCouplingKnee(R(t.fastCouplingKnee));
    const Divisor<quick, R> overHarmonicKnee(R(t.harmonicKnee));
    const R dt = invSampleRate;

    const KneePower<quick, R> harmonicKneePower(t.harmonicKneePower);
    const KneePower<quick, R> harmonicGrPower(t.harmonicGrPower);

    const bool inputShaperUsed = t.inputShapeCubic != 0.0f || t.inputShapeSquare != 0.0f;
    const bool outputShaperUsed = t.outputShapeCubic != 0.0f || t.outputShapeSquare != 0.0f;
    const R clipPower = t.clipPower;
    const R invClipPower = R(1) / clipPower;
    // The identity shortcut gives the same float as the powers; in double it would not.
    const R clipIdentity = std::is_same_v<R, float> ? R(qx::opalin::softClipIdentityBelow(t.clipPower)) : R(0);
    const Divisor<quick, R> overTubeScale(R(t.tubeScale));
    // The soft clip of the quick kind runs in float, several samples at a time.
    const float quickClipPower = t.clipPower, quickInvClipPower = 1.0f / t.clipPower;
    R clipBias = t.tubeBias;
    if constexpr (quick)
    {
        float bias = t.tubeBias;
        qx::opalin::softClipSpan(&bias, 1, quickClipPower, quickInvClipPower);
        clipBias = bias;
    }
    else
    {
        clipBias = qx::opalin::softClip(clipBias, clipPower, invClipPower, clipIdentity);
    }

    // The detector state in locals for the call (no store to the audio can touch them).
    R fb = feedback;
    R emphLow = emphasisLow;
    R bLow = bassLow;
    R lightState = light;
    R cellState = cell;
    R fastMem = fastMemory;
    R slowMem = slowMemory;
    R integ = integrator;
    R satLow = saturationLow;
    R satDeficit = saturationDeficit;

    Smoother drive = driveSmoother, gainS = gainSmoother, emph = emphasisSmoother, expo = exponentSmoother,
             limitFeed = limitFeedSmoother, colourS = colourSmoother;
    const R driveT = driveTarget, gainT = gainTarget, emphT = emphasisTarget, expoT = exponentTarget,
            limitFeedT = limitFeedTarget, colourT = colourTarget;
    const R harmonic = harmonicDrive;
    const R attackCoef = lightAttackCoef, releaseCoef = lightReleaseCoef;
    const R emphCoef = emphasisLowCoef, bassCoef = bassLowCoef, boost = bassBoost;
    const R cDcPole = colourDcPole, cLowCoef = colourLowCoef, oDcPole = outputDcPole;
    const R shCoef = shelfCoef, shGain = shelfGain, shaperCoef = shaperLowCoef, shaperGain = shaperScale;

    // The quick kind's powers of slowly moving states, about bases kept from call to call.
    QuickMemory memory = quickMemory;
    const qx::opalin::BinomialPower integratorSeries((double)kneeN), leakSeries((double)kneeN + 1.0),
        lawSeries((double)expoT),
        cellFastSeries((double)t.fastExponent), cellCouplingSeries((double)t.fastCouplingKneePower);
    const R kneeScale = quick ? std::pow(kneeB, -kneeN) : R(0); // (|y|/B)^n = |y|^n * B^-n
    const R couplingScale = quick && t.fastCouplingKnee > 0.0f
                                ? std::pow(R(t.fastCouplingKnee), -R(t.fastCouplingKneePower))
                                : R(0);

    R x[maxChannels];
    R candidate[maxChannels];
    R f = 0;

    // Per span: each sample's output gain and colour amount, and each channel's peak candidate
    // waiting for the output pass.
    R spanG[spanLength];
    R spanC[spanLength];
    R spanB[maxChannels][spanLength];
    R spanTube[maxChannels][spanLength];

    // The spans, built once for any channel count and once more for stereo, whose channel loops
    // the compiler can then lay out in full.
    const auto runSpans = [&](auto fixedChannels)
    {
        constexpr int fixed = decltype(fixedChannels)::value;
        const int nc = fixed > 0 ? fixed : numCh;
        for (int start = 0; start < numSamples; start += spanLength)
        {
            const int count = std::min(spanLength, numSamples - start);
            bool anyColour = false, allColour = true;
            // Every control on its target for the whole span: the quick kind skips the smoother steps.
            const bool settled = isSettled(drive, driveT) && isSettled(gainS, gainT) && isSettled(emph, emphT) &&
                                 isSettled(expo, expoT) && isSettled(limitFeed, limitFeedT) &&
                                 isSettled(colourS, colourT);

            // Detector pass
            for (int i = 0; i < count; ++i)
            {
                const int j = start + i;

                // 1-2. Controls
                R d, G, e, k, l, c, P;
                if (quick && settled)
                {
                    d = driveT, G = gainT, e = emphT, k = expoT, l = limitFeedT, c = colourT, P = harmonic;
                }
                else
                {
                    const bool driveWasSettled = isSettled(drive, driveT);
                    d = advance(drive, driveT);
                    G = advance(gainS, gainT);
                    e = advance(emph, emphT);
                    k = advance(expo, expoT);
                    l = advance(limitFeed, limitFeedT);
                    c = advance(colourS, colourT);
                    P = driveWasSettled ? harmonic : R(t.harmonicScale) * std::pow(d / driveNorm, R(t.drivePower));
                }

                // 3. Input
                for (int n = 0; n < nc; ++n)
                {
                    R xn = channelData[n][j];
                    if (inputShaperUsed && (t.inputShapeCubic * c != R(0) || t.inputShapeSquare * c != R(0)))
                    {
                        auto& ch = channels[n];
                        ch.inputShaperLow = flushed(ch.inputShaperLow + (xn - ch.inputShaperLow) * shaperCoef);
                        const R v = std::clamp(ch.inputShaperLow * shaperGain, R(-8), R(8));
                        xn = xn - t.inputShapeCubic * c * (v * v * v) - t.inputShapeSquare * c * (v * v);
                    }
                    x[n] = xn;
                }
                const R p = signedPeak(x, nc);

                // 4-5. Detector input and side-chain emphasis
                const R u = l * p + fb;
                R s;
                if constexpr (quick)
                {
                    // The filters with the new input factored out, so from the feedback to s is two steps.
                    const R emphRest = emphLow * (R(1) - emphCoef);
                    const R bassRest = bLow * (R(1) - bassCoef);
                    emphLow = emphRest + emphCoef * u;
                    bLow = bassRest + bassCoef * u;
                    s = u * (R(1) + e * (R(1) - emphCoef) + boost * bassCoef) + (boost * bassRest - e * emphRest);
                }
                else
                {
                    emphLow = emphLow + (u - emphLow) * emphCoef;
                    bLow = bLow + (u - bLow) * bassCoef;
                    s = u + e * (u - emphLow) + boost * bLow;
                }

                // 6. Drive and soft limit
                R limited;
                if constexpr (quick)
                {
                    const R dA = overDetectorA(d);
                    limited = dA * s + (R(t.detectorEven) * dA * dA) * (s * s);
                }
                else
                {
                    const R td = d * s;
                    limited = overDetectorA(td + overDetectorA(t.detectorEven * (td * td)));
                }
                R q;
                if constexpr (quick)
                    q = detectorA * memory.detector(limited);
                else
                    q = detectorA * std::tanh(limited);

                // 7. Integrator whose leak grows steeply past the knee (one implicit step)
                R v = q;
                if (leak > R(0))
                {
                    const R z = integ;
                    const R r = z + w * q;
                    const R linear = overOnePlusWK(r);
                    R y;
                    if (std::abs(linear) <= linearLimit)
                    {
                        y = linear;
                    }
                    else
                    {
                        y = z;
                        int step = 0;
                        if constexpr (quick)
                        {
                            // The first step in full; the second, whose correction is small, from the
                            // series of the leak about z: with y1 = z(1 - e), the first step leaves
                            // F(y1) = wK t(z) z U(e), U(e) = (1 - e)^(n+1) - 1 + (n+1) e, and F'(y1) is
                            // F'(z) less wK (n+1) n t(z) e to first order. No power and no division.
                            const R az = std::abs(z);
                            if (az > R(0) && integratorPower.kind == 0)
                            {
                                const R tz = memory.knee(az, kneeN, integratorSeries) * kneeScale;
                                const R slope = R(1) / (((kneeN + R(1)) * tz + R(1)) * w * leak + R(1));
                                const R delta = ((tz + R(1)) * w * leak * z + z - r) * slope;
                                y = z - delta;
                                step = 1;
                                const R rel = delta * (R(1) / z); // delta relative to z
                                if (std::abs(delta) > R(1.0e-6f) * std::abs(y) &&
                                    std::abs(rel) <= R(qx::opalin::BinomialPower::range))
                                {
                                    const R leakTz = wK * tz;
                                    const R secondSlope = slope * (R(1) + slope * leakTz * (kneeN + R(1)) * kneeN * rel);
                                    const R r2 = rel * rel;
                                    const R upper = r2 * ((leakSeries.b[2] + leakSeries.b[3] * rel) +
                                                          r2 * ((leakSeries.b[4] + leakSeries.b[5] * rel) +
                                                                r2 * (leakSeries.b[6] + leakSeries.b[7] * rel)));
                                    const R delta2 = leakTz * z * upper * secondSlope;
                                    y = y - delta2;
                                    step = std::abs(delta2) <= R(1.0e-6f) * std::abs(y) ? 4 : 2;
                                }
                                else if (std::abs(delta) <= R(1.0e-6f) * std::abs(y))
                                {
                                    step = 4;
                                }
                            }
                        }
                        for (; step < 4; ++step)
                        {
                            R tk;
                            if constexpr (quick)
                                tk = std::abs(y) > R(0) && integratorPower.kind == 0
                                         ? memory.knee(std::abs(y), kneeN, integratorSeries) * kneeScale
                                         : integratorPower(overKneeB(std::abs(y)));
                            else
                                tk = integratorPower(overKneeB(std::abs(y)));
                            const R delta =
                                ((tk + R(1)) * w * leak * y + y - r) / (((kneeN + R(1)) * tk + R(1)) * w * leak + R(1));
                            y = y - delta;
                            if (step < 3 && std::abs(delta) <= R(1.0e-6f) * std::abs(y))
                                break;
                        }
                    }
                    v = overW(y - z);
                    integ = flushed(y);
                }

                // 8. Band-limited saturation of the low part of the detector signal
                if (satS > R(0))
                {
                    R mu;
                    if constexpr (quick)
                    {
                        const R rest = satLow * (R(1) - satA);
                        satLow = rest + satA * v;
                        mu = overSatS(rest) + overSatS(satA) * v;
                    }
                    else
                    {
                        satLow = satLow + (v - satLow) * satA;
                        mu = overSatS(satLow);
                    }
                    R D;
                    if (std::abs(mu) < R(0.05f))
                        D = satS * (mu * mu * mu) * (R(0.13333334f) * (mu * mu) - R(0.33333334f));
                    else
                    {
                        if constexpr (quick)
                            D = satS * memory.saturation(mu) - satLow;
                        else
                            D = satS * std::tanh(mu) - satLow;
                    }
                    v = v + overSatA(D - (R(1) - satA) * satDeficit);
                    satDeficit = flushed(D);
                    satLow = flushed(satLow);
                }

                // 9-10. Light
                R gIn = std::max(R(0), std::abs(v) - R(t.cellThreshold));
                if (t.cellDriveExponent != 1.0f)
                    gIn = std::pow(gIn, R(t.cellDriveExponent));
                if constexpr (quick)
                {
                    const R coef = gIn > lightState ? attackCoef : releaseCoef;
                    lightState = lightState * (R(1) - coef) + coef * gIn;
                }
                else
                {
                    lightState = lightState + (gIn - lightState) * (gIn > lightState ? attackCoef : releaseCoef);
                }

                // 11. Cell and its two memories (explicit Euler step)
                {
                    const R X = cellState;
                    const R R1 = fastMem;
                    const R R2 = slowMem;
                    const R L = lightState;

                    R Xf = 0;
                    R couplingPower = 0; // (X / fastCouplingKnee)^fastCouplingKneePower
                    if constexpr (quick)
                    {
                        if (X > R(0))
                        {
                            Xf = t.fastExponent == 1.0f ? X : memory.cellFast(X, R(t.fastExponent), cellFastSeries);
                            if (t.fastCouplingKnee > 0.0f)
                                couplingPower = memory.cellCoupling(X, R(t.fastCouplingKneePower), cellCouplingSeries) *
                                                couplingScale;
                        }
                    }
                    else
                    {
                        if (X > R(0))
                            Xf = t.fastExponent == 1.0f ? X : std::pow(X, R(t.fastExponent));
                        if (t.fastCouplingKnee > 0.0f)
                            couplingPower = std::pow(overCouplingKnee(X), R(t.fastCouplingKneePower));
                    }

                    const R dR1 = (R(1) - R1) * R(t.fastGain) * Xf - overFastTime(R1);
                    const R dR2 = (R(1) - R2) * R(t.slowGain) * X - overSlowTime(R2);
                    const R coupling =
                        t.fastCouplingKnee > 0.0f ? R(t.fastCoupling) / (R(1) + couplingPower) : R(t.fastCoupling);

                    if constexpr (quick)
                    {
                        // Everything but the new light first, so the light is one step from the cell.
                        const R rest = X + dt * (-overCellTime(X) - R(t.cellSquareLoss) * (X * X) - coupling * dR1 -
                                                 R(t.slowCoupling) * dR2);
                        cellState = std::max(R(0), rest + overCellTime(dt) * L);
                    }
                    else
                    {
                        cellState = std::max(R(0), X + dt * (overCellTime(L - X) - R(t.cellSquareLoss) * (X * X) -
                                                             coupling * dR1 - R(t.slowCoupling) * dR2));
                    }
                    fastMem = std::clamp(R1 + dt * dR1, R(0), R(1));
                    slowMem = std::clamp(R2 + dt * dR2, R(0), R(1));

                    emphLow = flushed(emphLow);
                    bLow = flushed(bLow);
                    lightState = flushed(lightState);
                    cellState = flushed(cellState);
                    fastMem = flushed(fastMem);
                    slowMem = flushed(slowMem);
                }

                // 12. Gain law
                const R g = R(t.lightWeight) * lightState + cellState;
                if constexpr (quick)
                {
                    // While the exponent glides its series would change every sample: the power itself.
                    R gk = 0;
                    if (g > R(0))
                        gk = k == expoT ? memory.law(g, k, lawSeries) : power<quick>(g, k);
                    f = R(t.grScale) * gk;
                }
                else
                {
                    f = g > R(0) ? R(t.grScale) * power<quick>(g, k) : R(0);
                }
                if (t.grDirect != 0.0f)
                    f = std::max(R(0), f + overDetectorA(v * R(t.grDirect)));

                // 13. Level-dependent distortion
                R h = 0;
                if (c > R(0) && P != R(0) && f > R(0.001f))
                {
                    const R kappa = harmonicKneePower(overHarmonicKnee(f));
                    R ratio;
                    if constexpr (quick)
                        ratio = P * kappa / (harmonicGrPower(f) * (kappa + R(1)));
                    else
                        ratio = P / harmonicGrPower(f) * kappa / (kappa + R(1));
                    h = std::clamp(ratio, R(-200), R(200)) * c;
                }

                // 14-15. Audio path up to each channel's peak candidate
                const R a = R(1) / (R(1) + f);
                for (int n = 0; n < nc; ++n)
                {
                    R y = x[n] * a;
                    if (h != R(0))
                        y = y + h * (y * y) + R(t.oddToEven) * h * y * std::abs(y);

                    if (c > R(0))
                    {
                        auto& ch = channels[n];
                        R sh;
                        if constexpr (quick)
                        {
                            // The same filters with the new sample entering last: fewer steps after it.
                            ch.colourDcOut = cDcPole * ((ch.colourDcOut - ch.colourDcIn) + y);
                            ch.colourDcIn = y;
                            ch.colourLow = cLowCoef == R(1) ? ch.colourDcOut
                                                            : ch.colourLow * (R(1) - cLowCoef) + cLowCoef * ch.colourDcOut;
                            const R above = ch.colourLow - ch.shelfState;
                            ch.shelfState = ch.shelfState + (R(2) * shCoef) * above;
                            sh = ch.colourLow + (shGain * (R(1) - shCoef)) * above;
                        }
                        else
                        {
                            ch.colourDcOut = cDcPole * (ch.colourDcOut + y - ch.colourDcIn);
                            ch.colourDcIn = y;
                            ch.colourLow = ch.colourLow + (ch.colourDcOut - ch.colourLow) * cLowCoef;

                            const R nu = (ch.colourLow - ch.shelfState) * shCoef;
                            const R lp = ch.shelfState + nu;
                            ch.shelfState = lp + nu;
                            sh = ch.colourLow + shGain * (ch.colourLow - lp);
                        }

                        const R b = c == R(1) ? sh : y + c * (sh - y);
                        candidate[n] = b;
                        spanB[n][i] = b;

                        ch.colourDcOut = flushed(ch.colourDcOut);
                        ch.colourLow = flushed(ch.colourLow);
                        ch.shelfState = flushed(ch.shelfState);
                    }
                    else
                    {
                        channelData[n][j] = (Sample)flushed(y * G);
                        candidate[n] = y;
                        spanB[n][i] = 0;
                    }
                }
                spanG[i] = G;
                spanC[i] = c;
                anyColour = anyColour || c > R(0);
                allColour = allColour && c == R(1);

                // 16. Feedback for the next sample, taken before the output gain
                fb = signedPeak(candidate, nc);

                // 17. The gain reduction is only ever read after the last sample, so
                // the logarithm is taken once below.
            }

            if (!anyColour)
                continue;

            // Output pass: output gain, tube stage, output shaper and DC blocker of the coloured
            // samples. The tube stage has no memory, so all of it goes first, every channel of the
            // span at once; then the DC blockers, the channels side by side.
            for (int n = 0; n < nc; ++n)
                for (int i = 0; i < count; ++i)
                {
                    const R o = spanB[n][i] * spanG[i];
                    spanTube[n][i] =
                        overTubeScale(o + R(t.tubeSquare) * (o * o) - R(t.tubeCube) * (o * o * o)) + R(t.tubeBias);
                }
            if constexpr (quick)
            {
                float clipped[maxChannels * spanLength];
                for (int n = 0; n < nc; ++n)
                    for (int i = 0; i < count; ++i)
                        clipped[n * count + i] = (float)spanTube[n][i];
                qx::opalin::softClipSpan(clipped, nc * count, quickClipPower, quickInvClipPower);
                for (int n = 0; n < nc; ++n)
                    for (int i = 0; i < count; ++i)
                        spanTube[n][i] = clipped[n * count + i];
            }
            else
            {
                for (int n = 0; n < nc; ++n)
                    for (int i = 0; i < count; ++i)
                        spanTube[n][i] = qx::opalin::softClip(spanTube[n][i], clipPower, invClipPower, clipIdentity);
            }
            for (int n = 0; n < nc; ++n)
                for (int i = 0; i < count; ++i)
                    spanTube[n][i] = R(t.tubeScale) * (spanTube[n][i] - clipBias);

            R dcIn[maxChannels], dcOut[maxChannels];
            for (int n = 0; n < nc; ++n)
            {
                dcIn[n] = channels[n].outputDcIn;
                dcOut[n] = channels[n].outputDcOut;
            }

            if (quick && allColour && !outputShaperUsed)
            {
                // Colour fully on over the whole span: the sample is the DC blocker's output.
                for (int i = 0; i < count; ++i)
                    for (int n = 0; n < nc; ++n)
                    {
                        const R tube = spanTube[n][i];
                        const R od = oDcPole * dcOut[n] + (tube - dcIn[n]);
                        dcIn[n] = tube;
                        dcOut[n] = flushed(od);
                        channelData[n][start + i] = (Sample)dcOut[n];
                    }
            }
            else
            {
                for (int n = 0; n < nc; ++n)
                {
                    R shaperLow = channels[n].outputShaperLow;
                    Sample* out = channelData[n] + start;
                    for (int i = 0; i < count; ++i)
                    {
                        const R c = spanC[i];
                        if (!(c > R(0)))
                            continue;
                        const R o = spanB[n][i] * spanG[i];
                        R tube = spanTube[n][i];

                        if (outputShaperUsed)
                        {
                            shaperLow = flushed(shaperLow + (tube - shaperLow) * shaperCoef);
                            const R vo = std::clamp(shaperLow * shaperGain, R(-8), R(8));
                            tube = tube - R(t.outputShapeCubic) * (vo * vo * vo) - R(t.outputShapeSquare) * (vo * vo);
                        }

                        R od;
                        if constexpr (quick)
                            od = oDcPole * dcOut[n] + (tube - dcIn[n]); // as in the span above
                        else
                            od = oDcPole * dcOut[n] + tube - dcIn[n];
                        dcIn[n] = tube;
                        dcOut[n] = flushed(od);

                        out[i] = (Sample)flushed(c == R(1) ? od : o + c * (od - o));
                    }
                    channels[n].outputShaperLow = shaperLow;
                }
            }
            for (int n = 0; n < nc; ++n)
            {
                channels[n].outputDcIn = dcIn[n];
                channels[n].outputDcOut = dcOut[n];
            }
        }
    };
    if (quick && numCh == 2)
        runSpans(std::integral_constant<int, 2>{});
    else
        runSpans(std::integral_constant<int, 0>{});

    quickMemory = memory;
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

    grDb = R(20) * std::log10(R(1) + f);
    return grDb;
}
