#pragma once

// The model's steps, written once for every arithmetic; included by the files that build a model.
#include "KorrinModel.h"

#include <algorithm>
#include <cmath>

namespace korrin::detail
{
constexpr double twoPi = 6.28318530717958;

// State values this small are stored as zero, so decaying filters never reach denormals.
template <typename R> inline R flush(R v)
{
    return std::abs(v) < R(1e-20f) ? R(0) : v;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The same in float as a mask in the vector registers: a compare and an and, where the compiler's
// select would take the value through an integer register and back, on the feedback loop's chain.
template <> inline float flush(float v)
{
    typedef float Float4 __attribute__((vector_size(16)));
    typedef int Int4 __attribute__((vector_size(16)));
    const Float4 x = {v, v, v, v}; // a broadcast stays in the register; zeroing the others would not
    const Int4 bits = (Int4)x;
    const Float4 magnitude = (Float4)(bits & 0x7fffffff);
    const Int4 small = magnitude < 1e-20f; // all ones where small; NaN is not small and stays NaN
    return ((Float4)(bits & ~small))[0];
}
#endif

// A state value as a step stores it: flushed on every step in the builds that do so, as it is in
// the others (those flush their state once per span instead, see BasicKorrinModel::flushState).
template <typename Arith, typename R> inline R stored(R v)
{
    if constexpr (Arith::flushEachStep)
        return flush(v);
    else
        return v;
}

// One-pole coefficient for a time constant in seconds; a non-positive time follows at once.
inline double onePole(double t, double fs)
{
    return t > 0.0 ? 1.0 - std::exp(-1.0 / (t * fs)) : 1.0;
}

// Colour shaper: a slow bias tracker bends the signal by its square and cube.
template <typename Arith, typename R> inline R shape(R v, R& tracker, R trackerCoef, R trackerGain, R cube, R square)
{
    tracker = stored<Arith>(tracker + (v - tracker) * trackerCoef);
    const R t = std::clamp(tracker * trackerGain, R(-8), R(8));
    const R t2 = t * t;
    const R t3 = t2 * t;
    return v - cube * t3 - square * t2;
}
} // namespace korrin::detail


template <typename Arith> BasicKorrinModel<Arith>::BasicKorrinModel()
{
    updateCoefficients();
    reset();
}

template <typename Arith> void BasicKorrinModel<Arith>::prepare(double newSampleRate, int newNumChannels)
{
    sampleRate = newSampleRate;
    numChannels = std::clamp(newNumChannels, 1, maxChannels);
    updateCoefficients();
    reset();
}

template <typename Arith> void BasicKorrinModel<Arith>::reset()
{
    for (auto& s : state)
        s = ChannelState{};
    for (auto& w : hpWideState)
        w[0] = w[1] = 0.0;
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

template <typename Arith> void BasicKorrinModel<Arith>::setParameters(const Parameters& newParameters)
{
    params = newParameters;
    updateCoefficients();
    if (snapPending)
    {
        snapSmoothers();
        snapPending = false;
    }
}

template <typename Arith> void BasicKorrinModel<Arith>::snapSmoothers()
{
    auto snap = [](Smoother& s, Real target) { s.stage1 = s.stage2 = target; };
    snap(inputGain, inputGainTarget);
    snap(outputGain, outputGainTarget);
    snap(slope, slopeTarget);
    snap(threshold, thresholdTarget);
    snap(allAmount, allAmountTarget);
    snap(colourAmount, colourAmountTarget);
}

template <typename Arith> void BasicKorrinModel<Arith>::updateCoefficients()
{
    using namespace korrin::detail;
    const double fs = sampleRate;
    const bool all = params.ratio == 4;
    const auto& t = tuning;

    inputGainTarget = (Real)std::pow(10.0, (double)params.inputDb / 20.0);
    outputGainTarget = (Real)std::pow(10.0, (double)params.outputDb / 20.0);

    const int r = std::clamp(params.ratio, 0, 4);
    slopeTarget = t.ratioSlope[r];
    thresholdTarget = t.ratioThreshold[r];

    allAmountTarget = all ? 1.0f : 0.0f;
    colourAmountTarget = params.colour ? 1.0f : 0.0f;

    const auto smoothing = (Real)(1.0 - std::exp(-1.0 / (0.004 * fs)));
    for (auto* s : {&inputGain, &outputGain, &slope, &threshold, &allAmount, &colourAmount})
        s->coefficient = smoothing;

    const double ta = (double)t.attackScale * (double)params.attackUs * 1e-6 * (all ? (double)t.allAttackFactor : 1.0);
    attackCoef = (Real)onePole(ta, fs);
    const double tr =
        (double)t.releaseScale * (double)params.releaseMs * 0.001 * (all ? (double)t.allReleaseFactor : 1.0);
    releaseCoef = (Real)onePole(tr, fs);

    reservoirChargeCoef = (Real)onePole(t.reservoirChargeTime, fs);

    averageRiseCoef = (Real)onePole((double)t.averageRiseTime * (all ? (double)t.allAverageRiseFactor : 1.0), fs);
    averageFallCoef = (Real)onePole((double)t.averageFallTime * (all ? (double)t.allAverageFallFactor : 1.0), fs);

    allGainRiseCoef = (Real)onePole(t.allGainRiseTime, fs);
    allGainFallCoef = (Real)onePole(t.allGainFallTime, fs);
    allGainSmoothCoef = (Real)(1.0 - std::exp(-1.0 / ((double)0.02f * fs)));

    const double slew = (all && t.allSlewRate > 0.0f) ? (double)t.allSlewRate : (double)t.slewRate;
    slewPerSample = slew > 0.0 ? (Real)(slew / fs) : 0.0f;

    reservoirLeakCoef = (Real)onePole(t.reservoirLeakTime, fs);

    inputDcPole = 1.0f;

    // Input coupling high-pass: the common second-order high-pass biquad.
    const double w = twoPi * std::max(0.01, (double)t.hpFrequency) / fs;
    const double alpha = std::sin(w) / (2.0 * std::max(0.05, (double)t.hpQ));
    const double n = 1.0 + alpha;
    const double cosw = std::cos(w);
    hpB0 = (Real)((1.0 + cosw) / 2.0 / n);
    hpB2 = hpB0;
    hpB1 = (Real)(-(1.0 + cosw) / n);
    hpA0 = 1.0f;
    hpA1 = (Real)(-2.0 * cosw / n);
    hpA2 = (Real)((1.0 - alpha) / n);

    // Stable only while 1 + a2 > |a1|; the ideal margin is about w squared.
    hpWide = Arith::highPassInDouble || (1.0 + (double)hpA2) - std::abs((double)hpA1) <= 0.0;
    hpWideB0 = (1.0 + cosw) / 2.0 / n;
    hpWideB1 = -(1.0 + cosw) / n;
    hpWideB2 = hpWideB0;
    hpWideA1 = -2.0 * cosw / n;
    hpWideA2 = (1.0 - alpha) / n;

    outputDcPole = t.outputDcHz > 0.0f ? (Real)std::exp(-twoPi * (double)t.outputDcHz / fs) : 1.0f;
    subsonicPole = (Real)std::exp(-twoPi * 0.2 / fs);
    sideChainHpPole =
        t.sideChainHighPassHz > 0.0f ? (Real)std::exp(-twoPi * (double)t.sideChainHighPassHz / fs) : 1.0f;
    sideChainLpCoef = t.sideChainLowPassHz > 0.0f
                          ? (Real)(1.0 - std::exp(-twoPi * std::min(0.45 * fs, (double)t.sideChainLowPassHz) / fs))
                          : 1.0f;
    trackerCoef = (Real)(1.0 - std::exp(-twoPi / fs));

    invDetectorLimit = Real(1) / Real(t.detectorLimit);
    invReservoirCapacity = Real(1) / Real(std::max(0.001f, t.reservoirCapacity));
    invKnee = Real(1) / Real(std::max(0.0001f, t.kneeWidth));
}


template <typename Arith>
float BasicKorrinModel<Arith>::process(float* const* channels, int numChannelsIn, int numSamples)
{
    const int nc = std::min(numChannelsIn, numChannels);
    for (int start = 0; start < numSamples; start += span)
        runSpan(channels, nc, start, std::min(span, numSamples - start));

    grDb = Real(20) * std::log10(Real(1) + grLinear);
    return (float)grDb;
}

// The steps of each sample, run as passes over a short span: the controls, the input half, the
// feedback loop (gain cell, side chain, detector), the "All" gain and the output half each keep
// their own order, and every value is computed by the same operations as sample by sample. Only the
// feedback loop and the filters carry from one sample to the next; the functions of values that do
// not (the "All" gain detector's inputs and gain, the output saturation) run over the whole span at
// once, several samples per SIMD lane in the shipped build.
template <typename Arith>
void BasicKorrinModel<Arith>::runSpan(float* const* channels, int nc, int start, int len)
{
    using namespace korrin::detail;
    using R = Real;
    const auto& t = tuning;
    R gIn[span], gOut[span], sl[span], thr[span], E[span], H[span];
    R v[maxChannels][span], g[maxChannels][span];
    R level[span], grAfter[span], allGainAt[span];

    // 1. Controls. A settled smoother's every step gives its target: fill the span with it.
    auto glide = [len](Smoother& s, R target, R* out)
    {
        if (s.settledOn(target))
            std::fill(out, out + len, target);
        else
            for (int i = 0; i < len; ++i)
                out[i] = s.next(target);
    };
    glide(inputGain, inputGainTarget, gIn);
    glide(outputGain, outputGainTarget, gOut);
    glide(slope, slopeTarget, sl);
    glide(threshold, thresholdTarget, thr);
    glide(allAmount, allAmountTarget, E);
    glide(colourAmount, colourAmountTarget, H);

    // 3a-d. Input half up to the gain cell; the channels side by side, so their filters overlap.
    // A build that fuses it into the feedback loop lets those filters run in the shadow of the loop's
    // serial chain instead.
    if constexpr (!Arith::fuseInputHalf)
        for (int i = 0; i < len; ++i)
        {
            const R inCube = R(t.inputCubic) * H[i];
            const R inSquare = R(t.inputSquare) * H[i];
            for (int c = 0; c < nc; ++c)
                v[c][i] = inputStep(c, R(channels[c][start + i]) * gIn[i], inCube, inSquare);
        }

    // 2, 3e-g, 4. The feedback loop, with the usual channel counts known to the compiler.
    if (nc == 2)
        feedbackLoop<2>(channels, start, gIn, H, sl, thr, E, v, g, level, grAfter, nc, len);
    else if (nc == 1)
        feedbackLoop<1>(channels, start, gIn, H, sl, thr, E, v, g, level, grAfter, nc, len);
    else
        feedbackLoop<0>(channels, start, gIn, H, sl, thr, E, v, g, level, grAfter, nc, len);

    // 5. "All" gain: a level-dependent make-up offset that glides in and out. The detector's inputs
    // and the gain of each offset are functions of the sample alone; only the glide is serial.
    const R grWeight = R(std::max(0.0f, t.allGainGrWeight));
    const R restDb = R(std::max(0.0f, t.allGainRestDb));
    if (t.allGainLevelScale > 0.0f || grWeight > R(0))
    {
        R levelTerm[span], grTerm[span];
        for (int i = 0; i < len; ++i)
            levelTerm[i] = level[i] * R(t.allGainLevelScale);
        Arith::tanh(levelTerm, len);
        if (grWeight > R(0))
        {
            for (int i = 0; i < len; ++i)
                grTerm[i] = grAfter[i];
            Arith::log1p(grTerm, len);
        }

        // The glide in locals, so its serial chain runs in registers.
        const bool all = params.ratio == 4;
        R detector = allGainDetector, offsetDb = allGainOffsetDb;
        const R riseCoef = allGainRiseCoef, fallCoef = allGainFallCoef, smoothCoef = allGainSmoothCoef;
        for (int i = 0; i < len; ++i)
        {
            R e = restDb * levelTerm[i];
            if (grWeight > R(0))
                e += grWeight * R(8.685889f) * grTerm[i];
            detector += (e - detector) * (e > detector ? riseCoef : fallCoef);
            detector = stored<Arith>(detector);

            const R f = all ? restDb - detector : R(0);
            R from = offsetDb;
            if (firstSample)
            {
                firstSample = false;
                from = f;
            }
            offsetDb = stored<Arith>(from + (f - from) * smoothCoef);
            allGainAt[i] = offsetDb;
        }
        allGainDetector = detector;
        allGainOffsetDb = offsetDb;
        Arith::decibelsToGain(allGainAt, len);
    }
    else
    {
        std::fill(allGainAt, allGainAt + len, R(1));
    }
    if (len > 0)
        allGain = allGainAt[len - 1];

    // 6. Output half. The saturation of each channel over the span first, then the filters with
    // the channels side by side.
    R outCube[span], outSquare[span];
    for (int i = 0; i < len; ++i)
    {
        outCube[i] = R(t.outputCubic) * H[i];
        outSquare[i] = R(t.outputSquare) * H[i];
    }

    R satDrive[span], invSatDrive[span];
    bool anySaturation = false;
    for (int i = 0; i < len; ++i)
    {
        const R d = R(1) + (R(t.allSaturationFactor) - R(1)) * E[i];
        satDrive[i] = R(t.saturationDrive) * H[i] * d;
        anySaturation = anySaturation || satDrive[i] > R(0.0001f);
    }
    if (anySaturation)
        for (int i = 0; i < len; ++i)
            invSatDrive[i] = R(1) / satDrive[i]; // used by the builds that multiply instead of dividing

    const R saturationSquare = R(t.saturationSquare);
    for (int c = 0; c < nc; ++c)
    {
        R* so = g[c]; // the gain cell's output becomes the stage's output in place
        for (int i = 0; i < len; ++i)
            so[i] = so[i] * gOut[i] * allGainAt[i];
        if (!anySaturation)
            continue;
        R shaped[span];
        for (int i = 0; i < len; ++i)
            shaped[i] = (saturationSquare * (so[i] * so[i]) + so[i]) * satDrive[i];
        Arith::tanh(shaped, len);
        for (int i = 0; i < len; ++i)
            so[i] = satDrive[i] > R(0.0001f) ? Arith::div(shaped[i], satDrive[i], invSatDrive[i]) : so[i];
    }

    if (nc == 2)
        outputFilters<2>(channels, start, outCube, outSquare, g, nc, len);
    else if (nc == 1)
        outputFilters<1>(channels, start, outCube, outSquare, g, nc, len);
    else
        outputFilters<0>(channels, start, outCube, outSquare, g, nc, len);

    if constexpr (!Arith::flushEachStep)
        flushState(nc);
}

// The flush of the state that the steps store, once per span, for the builds that skip it on every
// step. Within a span the state decays by far less than from 1e-20 to the denormal range, except
// where the input is silent and then the audio path's flush-to-zero mode takes over; the values
// differ from per-step flushing by less than 1e-20.
template <typename Arith> void BasicKorrinModel<Arith>::flushState(int nc) noexcept
{
    using korrin::detail::flush;
    for (int c = 0; c < nc; ++c)
    {
        auto& s = state[c];
        for (Real* v : {&s.inputDcY, &s.inputTracker, &s.outputDcY, &s.outputTracker, &s.sideChainHpY,
                        &s.sideChainLp, &s.subsonicY})
            *v = flush(*v);
    }
    for (Real* v : {&envelope, &reservoir, &average, &allGainDetector, &allGainOffsetDb})
        *v = flush(*v);
}

// 2, 3e-g, 4. The feedback loop: the gain cell works from the previous sample's reduction. Its
// state is held in locals for the span (NC, when not 0, is the channel count), so the serial chain
// from one sample's reduction to the next runs in registers, not through memory.
template <typename Arith>
template <int NC>
void BasicKorrinModel<Arith>::feedbackLoop(float* const* channels, int start, const Real* gIn, const Real* H,
                                           const Real* sl, const Real* thr, const Real* E, Real (*v)[span],
                                           Real (*g)[span], Real* level, Real* grAfter, int ncIn, int len)
{
    using namespace korrin::detail;
    using R = Real;
    const auto& t = tuning;
    const int nc = NC > 0 ? NC : ncIn;
    constexpr int lanes = NC > 0 ? NC : maxChannels;

    const R kn = R(std::max(0.0001f, t.kneeWidth));
    const R detectorLimit = R(t.detectorLimit), reservoirCapacity = R(std::max(0.001f, t.reservoirCapacity));
    const R fetNonlinearity = R(t.fetNonlinearity), feedForward = R(t.feedForward);
    const R allDrive = R(t.allDrive), averageWeight = R(t.averageWeight), allAverageWeight = R(t.allAverageWeight);
    const R grOffset = R(t.grOffset), grScale = R(t.grScale), grExponent = R(t.grExponent);
    const bool sideChainHp = t.sideChainHighPassHz > 0.0f, sideChainLowPass = t.sideChainLowPassHz > 0.0f;

    // One record per channel rather than one array per value: the compiler keeps each in its own
    // register, where arrays of two got packed into an integer register and unpacked every sample.
    struct SideChain
    {
        R hpX, hpY, lp;
    } sides[lanes];
    for (int c = 0; c < nc; ++c)
        sides[c] = {state[c].sideChainHpX, state[c].sideChainHpY, state[c].sideChainLp};
    R env = envelope, res = reservoir, avg = average, gr = grLinear;
    const bool offsetGr = grOffset != R(0);

    for (int i = 0; i < len; ++i)
    {
        if constexpr (Arith::fuseInputHalf)
        {
            const R inCube = R(t.inputCubic) * H[i];
            const R inSquare = R(t.inputSquare) * H[i];
            for (int c = 0; c < nc; ++c)
                v[c][i] = inputStep(c, R(channels[c][start + i]) * gIn[i], inCube, inSquare);
        }

        const R D = R(1) + gr;
        const R k = std::sqrt(gr) * H[i] * fetNonlinearity;
        // The reciprocal, for the builds that multiply instead of dividing, only where it is used:
        // a division that waits for nothing still takes the divider from the chain's roots.
        R invD = R(1);
        if (k == R(0))
            invD = R(1) / D;

        R lv = 0;
        for (int c = 0; c < nc; ++c)
        {
            const R vi = v[c][i];

            // FET cell: the root of k*g^2 + D*g = v.
            // 4k times v as k times 4v (scaling by 4 is exact): one multiplication after k, not two.
            const R gc = k != R(0) ? R(2) * vi / (std::sqrt(std::max(R(1e-12f), D * D + k * (R(4) * vi))) + D)
                                   : Arith::div(vi, D, invD);
            g[c][i] = gc;

            R sc = vi * feedForward + gc;
            auto& side = sides[c];
            if (sideChainHp)
            {
                const R u = sc - side.hpX + sideChainHpPole * side.hpY;
                side.hpX = sc;
                side.hpY = stored<Arith>(u);
                sc = u;
            }
            if (sideChainLowPass)
            {
                side.lp = stored<Arith>(side.lp + (sc - side.lp) * sideChainLpCoef);
                sc = side.lp;
            }
            lv = std::max(lv, std::abs(sc));
        }

        R drive = sl[i] * std::max(R(0), lv - thr[i]);
        if (E[i] > R(0))
            drive += allDrive * E[i] * lv;
        const R target = detectorLimit * Arith::tanh(Arith::div(drive, detectorLimit, invDetectorLimit));

        // The attack only ever raises the envelope: a rise of zero below the target (the same sums
        // as a branch on target > env, without its mispredictions on the serial chain).
        R up = std::max(R(0), (target - env) * attackCoef);
        if (slewPerSample > R(0))
            up = std::min(up, slewPerSample);
        env += up;
        env -= env * releaseCoef;

        // Charge shared with a reservoir; flowing back, it lengthens the release after long compression.
        const R q = (env - res) * reservoirChargeCoef;
        env -= q;
        res += Arith::div(q, reservoirCapacity, invReservoirCapacity);
        res -= res * reservoirLeakCoef;
        env = stored<Arith>(env);
        res = stored<Arith>(res);

        avg += (env - avg) * (env > avg ? averageRiseCoef : averageFallCoef);
        avg = stored<Arith>(avg);

        R P = averageWeight;
        if (allAverageWeight >= R(0) && E[i] != R(0))
            P = averageWeight + E[i] * (allAverageWeight - averageWeight);

        R s = env + P * avg;
        if (offsetGr) // subtracting zero changes nothing: left off the chain
            s -= grOffset;
        R u = Arith::div(s, kn, invKnee);
        if (!(u > R(20)))
            u = Arith::log1p(Arith::exp(u));
        gr = grScale * Arith::pow(kn * u, grExponent);

        level[i] = lv;
        grAfter[i] = gr;
    }

    envelope = env;
    reservoir = res;
    average = avg;
    grLinear = gr;
    for (int c = 0; c < nc; ++c)
    {
        state[c].sideChainHpX = sides[c].hpX;
        state[c].sideChainHpY = sides[c].hpY;
        state[c].sideChainLp = sides[c].lp;
    }
}

// 3a-d. One sample of one channel's input half, from the gained input x to the gain cell's input.
template <typename Arith>
inline typename BasicKorrinModel<Arith>::Real BasicKorrinModel<Arith>::inputStep(int c, Real x, Real inCube,
                                                                                Real inSquare) noexcept
{
    using namespace korrin::detail;
    using R = Real;
    auto& s = state[c];
    R y;
    if (!hpWide)
    {
        y = hpB0 * x + s.hpState1;
        s.hpState1 = hpB1 * x - hpA1 * y + s.hpState2;
        s.hpState2 = hpB2 * x - hpA2 * y;
    }
    else
    {
        auto& w = hpWideState[c];
        const double yw = hpWideB0 * (double)x + w[0];
        w[0] = hpWideB1 * (double)x - hpWideA1 * yw + w[1];
        w[1] = hpWideB2 * (double)x - hpWideA2 * yw;
        y = (R)yw;
    }

    R vi = y - s.inputDcX + inputDcPole * s.inputDcY;
    s.inputDcX = y;
    s.inputDcY = stored<Arith>(vi);

    if (inCube != R(0) || inSquare != R(0))
        vi = shape<Arith>(vi, s.inputTracker, trackerCoef, R(tuning.trackerGain), inCube, inSquare);
    return vi;
}

// 6c-e. The output filters, the channels side by side, their state in locals for the span (NC, when
// not 0, is the channel count) and the result written out after, so no store can reach the state.
template <typename Arith>
template <int NC>
void BasicKorrinModel<Arith>::outputFilters(float* const* channels, int start, const Real* outCube,
                                            const Real* outSquare, const Real (*so)[span], int ncIn, int len)
{
    using namespace korrin::detail;
    using R = Real;
    const int nc = NC > 0 ? NC : ncIn;
    constexpr int lanes = NC > 0 ? NC : maxChannels;
    const R trackerGain = R(tuning.trackerGain), dcPole = outputDcPole, subPole = subsonicPole, tc = trackerCoef;

    // One record per channel, so each value keeps a register of its own (see feedbackLoop).
    struct Filters
    {
        R dcX, dcY, tracker, subX, subY;
    } f[lanes];
    for (int c = 0; c < nc; ++c)
    {
        const auto& s = state[c];
        f[c] = {s.outputDcX, s.outputDcY, s.outputTracker, s.subsonicX, s.subsonicY};
    }

    float out[lanes][span];
    for (int i = 0; i < len; ++i)
    {
        for (int c = 0; c < nc; ++c)
        {
            auto& k = f[c];
            const R x = so[c][i];
            R w = x - k.dcX + dcPole * k.dcY;
            k.dcX = x;
            k.dcY = stored<Arith>(w);

            if (outCube[i] != R(0) || outSquare[i] != R(0))
                w = shape<Arith>(w, k.tracker, tc, trackerGain, outCube[i], outSquare[i]);

            const R z = w - k.subX + subPole * k.subY;
            k.subX = w;
            k.subY = stored<Arith>(z);
            out[c][i] = (float)z;
        }
    }

    for (int c = 0; c < nc; ++c)
    {
        auto& s = state[c];
        s.outputDcX = f[c].dcX;
        s.outputDcY = f[c].dcY;
        s.outputTracker = f[c].tracker;
        s.subsonicX = f[c].subX;
        s.subsonicY = f[c].subY;
        std::copy(out[c], out[c] + len, channels[c] + start);
    }
}
