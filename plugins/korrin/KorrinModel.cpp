#include "KorrinModel.h"
#include "KorrinMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.28318530717958;

// State values this small are stored as zero, so decaying filters never reach denormals.
inline float flush(float v)
{
    return std::abs(v) < 1e-20f ? 0.0f : v;
}

// One-pole coefficient for a time constant in seconds; a non-positive time follows at once.
inline double onePole(double t, double fs)
{
    return t > 0.0 ? 1.0 - std::exp(-1.0 / (t * fs)) : 1.0;
}

// Colour shaper: a slow bias tracker bends the signal by its square and cube.
inline float shape(float v, float& tracker, float trackerCoef, float trackerGain, float cube, float square)
{
    tracker = flush(tracker + (v - tracker) * trackerCoef);
    const float t = std::clamp(tracker * trackerGain, -8.0f, 8.0f);
    const float t2 = t * t;
    const float t3 = t2 * t;
    return v - cube * t3 - square * t2;
}
} // namespace

KorrinModel::KorrinModel()
{
    updateCoefficients();
    reset();
}

void KorrinModel::prepare(double newSampleRate, int newNumChannels)
{
    sampleRate = newSampleRate;
    numChannels = std::clamp(newNumChannels, 1, maxChannels);
    updateCoefficients();
    reset();
}

void KorrinModel::reset()
{
    for (auto& s : state)
        s = ChannelState{};
    envelope = 0;
    reservoir = 0;
    average = 0;
    grLinear = 0;
    grDb = 0;
    allGainDetector = 0;
    allGainOffsetDb = 0;
    allGain = 1;
    firstSample = true;
    snapSmoothers();
    snapPending = true;
}

void KorrinModel::setParameters(const Parameters& newParameters)
{
    params = newParameters;
    updateCoefficients();
    if (snapPending)
    {
        snapSmoothers();
        snapPending = false;
    }
}

void KorrinModel::snapSmoothers()
{
    auto snap = [](Smoother& s, float target) { s.stage1 = s.stage2 = target; };
    snap(inputGain, inputGainTarget);
    snap(outputGain, outputGainTarget);
    snap(slope, slopeTarget);
    snap(threshold, thresholdTarget);
    snap(allAmount, allAmountTarget);
    snap(colourAmount, colourAmountTarget);
}

void KorrinModel::updateCoefficients()
{
    const double fs = sampleRate;
    const bool all = params.ratio == 4;
    const auto& t = tuning;

    inputGainTarget = (float)std::pow(10.0, (double)params.inputDb / 20.0);
    outputGainTarget = (float)std::pow(10.0, (double)params.outputDb / 20.0);

    const int r = std::clamp(params.ratio, 0, 4);
    slopeTarget = t.ratioSlope[r];
    thresholdTarget = t.ratioThreshold[r];

    allAmountTarget = all ? 1.0f : 0.0f;
    colourAmountTarget = params.colour ? 1.0f : 0.0f;

    const auto smoothing = (float)(1.0 - std::exp(-1.0 / (0.004 * fs)));
    for (auto* s : {&inputGain, &outputGain, &slope, &threshold, &allAmount, &colourAmount})
        s->coefficient = smoothing;

    const double ta = (double)t.attackScale * (double)params.attackUs * 1e-6 * (all ? (double)t.allAttackFactor : 1.0);
    attackCoef = (float)onePole(ta, fs);
    const double tr =
        (double)t.releaseScale * (double)params.releaseMs * 0.001 * (all ? (double)t.allReleaseFactor : 1.0);
    releaseCoef = (float)onePole(tr, fs);

    reservoirChargeCoef = (float)onePole(t.reservoirChargeTime, fs);

    averageRiseCoef = (float)onePole((double)t.averageRiseTime * (all ? (double)t.allAverageRiseFactor : 1.0), fs);
    averageFallCoef = (float)onePole((double)t.averageFallTime * (all ? (double)t.allAverageFallFactor : 1.0), fs);

    allGainRiseCoef = (float)onePole(t.allGainRiseTime, fs);
    allGainFallCoef = (float)onePole(t.allGainFallTime, fs);
    allGainSmoothCoef = (float)(1.0 - std::exp(-1.0 / ((double)0.02f * fs)));

    const double slew = (all && t.allSlewRate > 0.0f) ? (double)t.allSlewRate : (double)t.slewRate;
    slewPerSample = slew > 0.0 ? (float)(slew / fs) : 0.0f;

    reservoirLeakCoef = (float)onePole(t.reservoirLeakTime, fs);

    inputDcPole = 1.0f;

    // Input coupling high-pass: the common second-order high-pass biquad.
    const double w = twoPi * std::max(0.01, (double)t.hpFrequency) / fs;
    const double alpha = std::sin(w) / (2.0 * std::max(0.05, (double)t.hpQ));
    const double n = 1.0 + alpha;
    const double cosw = std::cos(w);
    hpB0 = (float)((1.0 + cosw) / 2.0 / n);
    hpB2 = hpB0;
    hpB1 = (float)(-(1.0 + cosw) / n);
    hpA0 = 1.0f;
    hpA1 = (float)(-2.0 * cosw / n);
    hpA2 = (float)((1.0 - alpha) / n);

    // Stable only while 1 + a2 > |a1|; the ideal margin is about w squared.
    hpWide = (1.0 + (double)hpA2) - std::abs((double)hpA1) <= 0.0;
    hpWideB0 = (1.0 + cosw) / 2.0 / n;
    hpWideB1 = -(1.0 + cosw) / n;
    hpWideB2 = hpWideB0;
    hpWideA1 = -2.0 * cosw / n;
    hpWideA2 = (1.0 - alpha) / n;

    outputDcPole = t.outputDcHz > 0.0f ? (float)std::exp(-twoPi * (double)t.outputDcHz / fs) : 1.0f;
    subsonicPole = (float)std::exp(-twoPi * 0.2 / fs);
    sideChainHpPole =
        t.sideChainHighPassHz > 0.0f ? (float)std::exp(-twoPi * (double)t.sideChainHighPassHz / fs) : 1.0f;
    sideChainLpCoef = t.sideChainLowPassHz > 0.0f
                          ? (float)(1.0 - std::exp(-twoPi * std::min(0.45 * fs, (double)t.sideChainLowPassHz) / fs))
                          : 1.0f;
    trackerCoef = (float)(1.0 - std::exp(-twoPi / fs));

    invDetectorLimit = 1.0f / t.detectorLimit;
    invReservoirCapacity = 1.0f / std::max(0.001f, t.reservoirCapacity);
    invKnee = 1.0f / std::max(0.0001f, t.kneeWidth);
}

float KorrinModel::process(float* const* channels, int numChannels, int numSamples)
{
    return run<korrin::FastMath>(channels, numChannels, numSamples);
}

float KorrinModel::processPlain(float* const* channels, int numChannels, int numSamples)
{
    return run<korrin::PlainMath>(channels, numChannels, numSamples);
}

template <typename Math> float KorrinModel::run(float* const* channels, int numChannelsIn, int numSamples)
{
    const int nc = std::min(numChannelsIn, numChannels);
    for (int start = 0; start < numSamples; start += span)
        runSpan<Math>(channels, nc, start, std::min(span, numSamples - start));

    grDb = 20.0f * std::log10(1.0f + grLinear);
    return grDb;
}

// The steps of each sample, run as passes over a short span: the input half, the feedback loop
// (gain cell, side chain, detector), the "All" gain and the output half each keep their own order,
// and every value is computed by the same operations as sample by sample. Only the feedback loop
// carries from one sample to the next, so it runs alone without the filters around it in its way.
template <typename Math> void KorrinModel::runSpan(float* const* channels, int nc, int start, int len)
{
    const auto& t = tuning;
    float gIn[span], gOut[span], sl[span], thr[span], E[span], H[span];
    float v[maxChannels][span], g[maxChannels][span];
    float level[span], grAfter[span], allGainAt[span];

    // 1. Controls.
    for (int i = 0; i < len; ++i)
    {
        gIn[i] = inputGain.next(inputGainTarget);
        gOut[i] = outputGain.next(outputGainTarget);
        sl[i] = slope.next(slopeTarget);
        thr[i] = threshold.next(thresholdTarget);
        E[i] = allAmount.next(allAmountTarget);
        H[i] = colourAmount.next(colourAmountTarget);
    }

    // 3a-d. Input half up to the gain cell; the channels side by side, so their filters overlap.
    for (int i = 0; i < len; ++i)
    {
        const float inCube = t.inputCubic * H[i];
        const float inSquare = t.inputSquare * H[i];
        for (int c = 0; c < nc; ++c)
        {
            auto& s = state[c];
            const float x = channels[c][start + i] * gIn[i];

            float y;
            if (!hpWide)
            {
                y = hpB0 * x + s.hpState1;
                s.hpState1 = hpB1 * x - hpA1 * y + s.hpState2;
                s.hpState2 = hpB2 * x - hpA2 * y;
            }
            else
            {
                auto& w = hpWideState[c];
                const double yw = hpWideB0 * x + w[0];
                w[0] = hpWideB1 * x - hpWideA1 * yw + w[1];
                w[1] = hpWideB2 * x - hpWideA2 * yw;
                y = (float)yw;
            }

            float vi = y - s.inputDcX + inputDcPole * s.inputDcY;
            s.inputDcX = y;
            s.inputDcY = flush(vi);

            if (inCube != 0.0f || inSquare != 0.0f)
                vi = shape(vi, s.inputTracker, trackerCoef, t.trackerGain, inCube, inSquare);
            v[c][i] = vi;
        }
    }

    // 2, 3e-g, 4. The feedback loop: the gain cell works from the previous sample's reduction.
    const float kn = std::max(0.0001f, t.kneeWidth);
    for (int i = 0; i < len; ++i)
    {
        const float D = 1.0f + grLinear;
        const float invD = 1.0f / D; // used by the fast build only
        const float k = std::sqrt(grLinear) * H[i] * t.fetNonlinearity;

        float lv = 0.0f;
        for (int c = 0; c < nc; ++c)
        {
            auto& s = state[c];
            const float vi = v[c][i];

            // FET cell: the root of k*g^2 + D*g = v.
            const float gc = k != 0.0f ? 2.0f * vi / (std::sqrt(std::max(1e-12f, D * D + 4.0f * k * vi)) + D)
                                       : Math::div(vi, D, invD);
            g[c][i] = gc;

            float sc = vi * t.feedForward + gc;
            if (t.sideChainHighPassHz > 0.0f)
            {
                const float u = sc - s.sideChainHpX + sideChainHpPole * s.sideChainHpY;
                s.sideChainHpX = sc;
                s.sideChainHpY = flush(u);
                sc = u;
            }
            if (t.sideChainLowPassHz > 0.0f)
            {
                s.sideChainLp = flush(s.sideChainLp + (sc - s.sideChainLp) * sideChainLpCoef);
                sc = s.sideChainLp;
            }
            lv = std::max(lv, std::abs(sc));
        }

        float drive = sl[i] * std::max(0.0f, lv - thr[i]);
        if (E[i] > 0.0f)
            drive += t.allDrive * E[i] * lv;
        const float target = t.detectorLimit * Math::tanh(Math::div(drive, t.detectorLimit, invDetectorLimit));

        if (target > envelope)
        {
            float up = (target - envelope) * attackCoef;
            if (slewPerSample > 0.0f && up > slewPerSample)
                up = slewPerSample;
            envelope += up;
        }
        envelope -= envelope * releaseCoef;

        // Charge shared with a reservoir; flowing back, it lengthens the release after long compression.
        const float q = (envelope - reservoir) * reservoirChargeCoef;
        envelope -= q;
        reservoir += Math::div(q, std::max(0.001f, t.reservoirCapacity), invReservoirCapacity);
        reservoir -= reservoir * reservoirLeakCoef;
        envelope = flush(envelope);
        reservoir = flush(reservoir);

        average += (envelope - average) * (envelope > average ? averageRiseCoef : averageFallCoef);
        average = flush(average);

        float P = t.averageWeight;
        if (t.allAverageWeight >= 0.0f && E[i] != 0.0f)
            P = t.averageWeight + E[i] * (t.allAverageWeight - t.averageWeight);

        float u = Math::div(envelope + P * average - t.grOffset, kn, invKnee);
        if (!(u > 20.0f))
            u = Math::log1p(std::exp(u));
        grLinear = t.grScale * std::pow(kn * u, t.grExponent);

        level[i] = lv;
        grAfter[i] = grLinear;
    }

    // 5. "All" gain: a level-dependent make-up offset that glides in and out.
    const float grWeight = std::max(0.0f, t.allGainGrWeight);
    const float restDb = std::max(0.0f, t.allGainRestDb);
    for (int i = 0; i < len; ++i)
    {
        if (t.allGainLevelScale > 0.0f || grWeight > 0.0f)
        {
            float e = restDb * Math::tanh(level[i] * t.allGainLevelScale);
            if (grWeight > 0.0f)
                e += grWeight * 8.685889f * Math::log1p(grAfter[i]);
            allGainDetector += (e - allGainDetector) * (e > allGainDetector ? allGainRiseCoef : allGainFallCoef);
            allGainDetector = flush(allGainDetector);

            const float f = params.ratio == 4 ? restDb - allGainDetector : 0.0f;
            float from = allGainOffsetDb;
            if (firstSample)
            {
                firstSample = false;
                from = f;
            }
            allGainOffsetDb = flush(from + (f - from) * allGainSmoothCoef);
            allGain = Math::decibelsToGain(allGainOffsetDb);
        }
        else
        {
            allGain = 1.0f;
        }
        allGainAt[i] = allGain;
    }

    // 6. Output half, the channels side by side.
    for (int i = 0; i < len; ++i)
    {
        const float d = 1.0f + (t.allSaturationFactor - 1.0f) * E[i];
        const float satDrive = t.saturationDrive * H[i] * d;
        const float invSatDrive = 1.0f / satDrive; // used by the fast build only
        const float outCube = t.outputCubic * H[i];
        const float outSquare = t.outputSquare * H[i];
        for (int c = 0; c < nc; ++c)
        {
            auto& s = state[c];

            float so = g[c][i] * gOut[i] * allGainAt[i];
            if (satDrive > 0.0001f)
                so = Math::div(Math::tanh((t.saturationSquare * (so * so) + so) * satDrive), satDrive, invSatDrive);

            float w = so - s.outputDcX + outputDcPole * s.outputDcY;
            s.outputDcX = so;
            s.outputDcY = flush(w);

            if (outCube != 0.0f || outSquare != 0.0f)
                w = shape(w, s.outputTracker, trackerCoef, t.trackerGain, outCube, outSquare);

            const float z = w - s.subsonicX + subsonicPole * s.subsonicY;
            s.subsonicX = w;
            s.subsonicY = flush(z);
            channels[c][start + i] = z;
        }
    }
}
