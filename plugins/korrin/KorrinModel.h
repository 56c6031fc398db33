#pragma once

#include "KorrinMath.h"

#include <array>
#include <cmath>

/** The FET limiting amplifier's signal model.

    A plain value object that the processor prepares at twice the host rate and
    runs on the audio thread, in place, on up to eight channels. One detector
    serves all channels (linked through the largest side-chain level), so every
    channel receives the same gain reduction. The gain cell of a sample uses the
    gain reduction the detector left after the previous sample (feedback).

    The steps are written once, on an arithmetic (see KorrinMath.h): coefficients are
    computed in double and stored in the build's number type, the sample loop runs in
    that type with its functions. The plug-in runs the shipped float build; the plain
    float build and the double-precision exact build exist for the tests and the
    benchmark, which hold the shipped build to them. Changing an operation's order
    changes the sound, so the steps are written out in the order they run.
*/
/** What every build of the model shares: its control values and its voicing. */
class KorrinModelBase
{
public:
    /** Control values, filled by the processor once per host block. */
    struct Parameters
    {
        float inputDb = 0.0f;
        float outputDb = 0.0f;
        float attackUs = 200.0f;
        float releaseMs = 300.0f;
        int ratio = 0; // 0 "4:1", 1 "8:1", 2 "12:1", 3 "20:1", 4 "All"
        bool colour = true;
    };

    /** The voicing of the model: fixed at construction, never changed. Times in seconds, frequencies in hertz. */
    struct Tuning
    {
        float hpFrequency = 6.735f;
        float hpQ = 0.892f;
        float inputCubic = 0.000553805f;
        float inputSquare = 0.000309644f;
        float grScale = 1.77288f;
        float grOffset = 0.0f;
        float kneeWidth = 0.0100855f;
        float grExponent = 2.66985f;
        float fetNonlinearity = 0.386354f;
        float ratioSlope[5] = {13.3665f, 22.0619f, 33.7883f, 41.4802f, 37.1358f};
        float ratioThreshold[5] = {0.0636452f, 0.10189f, 0.12795f, 0.15994f, 0.109928f};
        float detectorLimit = 28.3956f;
        float feedForward = 0.00143245f;
        float sideChainHighPassHz = 2.16895f;
        float sideChainLowPassHz = 36901.2f;
        float attackScale = 11.6316f;
        float slewRate = 0.0f;
        float releaseScale = 1.07854f;
        float reservoirCapacity = 0.742338f;
        float reservoirChargeTime = 1.63462f;
        float reservoirLeakTime = 4.48469f;
        float averageWeight = 0.940318f;
        float averageRiseTime = 1.48587f;
        float averageFallTime = 1.6002f;
        float allDrive = 0.263736f;
        float allReleaseFactor = 0.120309f;
        float allAttackFactor = 0.143761f;
        float allAverageWeight = 0.426099f;
        float allAverageFallFactor = 3.37756f;
        float allAverageRiseFactor = 1.2034f;
        float allSlewRate = 600.21f;
        float allGainLevelScale = 164.634f;
        float allGainRestDb = 2.41013f;
        float allGainRiseTime = 3.76264f;
        float allGainFallTime = 2.55027f;
        float allGainGrWeight = 0.0464501f;
        float allSaturationFactor = 2.84603f;
        float saturationDrive = 0.0501819f;
        float saturationSquare = 0.0119922f;
        float outputCubic = 0.00211393f;
        float outputSquare = 0.0130609f;
        float outputDcHz = 6.533f;
        float trackerGain = 50.0f;
    };

    static constexpr int maxChannels = 8;
};

template <typename Arith> class BasicKorrinModel : public KorrinModelBase
{
public:
    using Real = typename Arith::Real;

    /** Filter state of one channel. */
    struct ChannelState
    {
        Real inputDcX = 0, inputDcY = 0, inputTracker = 0;
        Real outputDcX = 0, outputDcY = 0, outputTracker = 0;
        Real hpState1 = 0, hpState2 = 0;
        Real sideChainHpX = 0, sideChainHpY = 0, sideChainLp = 0;
        Real subsonicX = 0, subsonicY = 0;
    };

    /** Two-stage one-pole glide of a control value that lands exactly on its target. */
    struct Smoother
    {
        Real coefficient = 0, stage1 = 0, stage2 = 0;

        bool settledOn(Real target) const noexcept { return stage1 == target && stage2 == target; }

        /** One sample's step towards target. Snaps both stages onto it once both are within
            (|target| + 1) * 1e-6, or once a step moves neither stage (its increments have rounded
            away), so every glide ends on the target within a bounded number of steps. */
        Real next(Real target) noexcept
        {
            if (settledOn(target))
                return target;
            const Real s1 = stage1 + (target - stage1) * coefficient;
            const Real s2 = stage2 + (s1 - stage2) * coefficient;
            const Real tolerance = (std::abs(target) + Real(1)) * Real(1e-6);
            const bool stalled = s1 == stage1 && s2 == stage2;
            if (stalled || (std::abs(target - s2) <= tolerance && std::abs(target - s1) <= tolerance))
            {
                stage1 = target;
                stage2 = target;
            }
            else
            {
                stage1 = s1;
                stage2 = s2;
            }
            return stage2;
        }
    };

    BasicKorrinModel();

    /** Sets the sample rate (positive) and channel count (clamped to 1..8), then clears the state. */
    void prepare(double sampleRate, int numChannels);

    /** Clears filter and detector state; the next parameters take effect without a glide. */
    void reset();

    /** Takes new control values; after prepare or reset they apply at once, later they glide. */
    void setParameters(const Parameters& newParameters);

    /** Processes the first min(numChannels, prepared channels) channels in place and returns
        the gain reduction in dB after the last sample (also when numSamples is 0). */
    float process(float* const* channels, int numChannels, int numSamples);

    float getGainReductionDb() const { return (float)grDb; }
    double getSampleRate() const { return sampleRate; }
    int getNumChannels() const { return numChannels; }

    /** The smoothed controls in step order (input gain, output gain, slope, threshold, "All"
        amount, colour amount): their current outputs, and whether each has reached its target. */
    static constexpr int numControls = 6;
    Real controlValue(int index) const { return smoothers()[(size_t)index]->stage2; }
    Real controlTarget(int index) const { return *targets()[(size_t)index]; }

private:
    static constexpr int span = 32; // samples per pass of the sample loop

    void runSpan(float* const* channels, int numChannels, int start, int length);
    template <int NC>
    void feedbackLoop(float* const* channels, int start, const Real* gIn, const Real* H, const Real* sl,
                      const Real* thr, const Real* E, Real (*v)[span], Real (*g)[span], Real* level,
                      Real* grAfter, int numChannels, int length);
    Real inputStep(int channel, Real x, Real inCube, Real inSquare) noexcept;
    template <int NC>
    void outputFilters(float* const* channels, int start, const Real* outCube, const Real* outSquare,
                       const Real (*so)[span], int numChannels, int length);
    void updateCoefficients();
    void flushState(int numChannels) noexcept;
    void snapSmoothers();
    std::array<const Smoother*, numControls> smoothers() const
    {
        return {&inputGain, &outputGain, &slope, &threshold, &allAmount, &colourAmount};
    }
    std::array<const Real*, numControls> targets() const
    {
        return {&inputGainTarget, &outputGainTarget, &slopeTarget, &thresholdTarget, &allAmountTarget,
                &colourAmountTarget};
    }

    Parameters params;
    Tuning tuning{};
    double sampleRate = 48000.0;
    int numChannels = 2;

    ChannelState state[maxChannels];

    // Detector and gain, shared by all channels.
    Real envelope = 0, reservoir = 0, average = 0, averageRiseCoef = 0, averageFallCoef = 0;
    Real grLinear = 0; // the gain cell divides by 1 + grLinear
    Real grDb = 0;
    Real allGainDetector = 0, allGainOffsetDb = 0, allGain = 1;
    Real allGainRiseCoef = 0, allGainFallCoef = 0, allGainSmoothCoef = 0;
    bool firstSample = true;

    // Smoothed controls, targets then smoothers in the same order.
    Real inputGainTarget = 1, outputGainTarget = 1, slopeTarget = 0, thresholdTarget = 0;
    Real allAmountTarget = 0, colourAmountTarget = 1;
    Smoother inputGain, outputGain, slope, threshold, allAmount, colourAmount;
    bool snapPending = true;

    // Derived coefficients.
    Real attackCoef = 0, slewPerSample = 0, releaseCoef = 0, reservoirChargeCoef = 0, reservoirLeakCoef = 0;
    Real sideChainHpPole = 1, sideChainLpCoef = 1;
    Real hpB0 = 1, hpB1 = 0, hpB2 = 0, hpA0 = 1, hpA1 = 0, hpA2 = 0;

    // Above about 350 kHz the 6.7 Hz high-pass's poles sit closer to z = 1 than float coefficients
    // can resolve: rounded to float the filter lands on or outside the unit circle and the output
    // runs away. There the high-pass runs with double coefficients and state, and at every rate in
    // the builds that choose to (Arith::highPassInDouble).
    bool hpWide = false;
    double hpWideB0 = 1, hpWideB1 = 0, hpWideB2 = 0, hpWideA1 = 0, hpWideA2 = 0;
    double hpWideState[maxChannels][2]{};
    Real inputDcPole = 1, outputDcPole = 1, subsonicPole = 1, trackerCoef = 0;

    // Reciprocals of the fixed divisors, for the builds that multiply instead of dividing.
    Real invDetectorLimit = 1, invReservoirCapacity = 1, invKnee = 1;
};

/** The model the plug-in runs. */
using KorrinModel = BasicKorrinModel<korrin::ShippedArith>;
/** The same steps with the C library's float functions and true divisions: the tests' witness. */
using PlainKorrinModel = BasicKorrinModel<korrin::PlainArith>;
/** The same steps in double precision: the tests' reference. */
using ExactKorrinModel = BasicKorrinModel<korrin::ExactArith>;

extern template class BasicKorrinModel<korrin::ShippedArith>;
extern template class BasicKorrinModel<korrin::PlainArith>;
extern template class BasicKorrinModel<korrin::ExactArith>;
