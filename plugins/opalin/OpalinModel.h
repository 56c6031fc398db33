#pragma once

#include "OpalinArithmetic.h"
#include "OpalinMath.h"

/** The leveler's settings and tuning, the same records for every number kind it is built in. */
struct OpalinModelTypes
{
    static constexpr int maxChannels = 8;

    //==============================================================================
    /** The control values, filled by the processor once per host block. */
    struct Parameters
    {
        float peakReduction = 0.0f; // 0..100
        float gain = 30.0f;         // 0..100
        int mode = 0;               // 1 = Limit, anything else = Compress
        float emphasis = 50.0f;     // 0..100
        bool colour = true;
    };

    /** The numbers that make the model sound as it does. */
    struct Tuning
    {
        float inputShapeCubic = 0.0f;
        float inputShapeSquare = 0.0f;
        float driveCurveDb[10] = {24.6424f, 29.0718f, 33.5012f, 37.7865f, 41.3381f,
                                  43.0118f, 51.4198f, 57.0853f, 65.2598f, 65.497f};
        float driveOffsetDb = 0.19079f;
        float limitDriveOffsetDb = -0.698958f;
        float limitFeedForward = 0.0639788f;
        float emphasisSplitHz = 2000.0f;
        float emphasisMaxDb = 5.57715f;
        float bassSplitHz = 150.0f;
        float bassBoostDb = 6.29563f;
        float detectorLimit = 465.801f;
        float detectorEven = -0.00231019f;
        float integratorLeakPercent = 3.2725f;
        float integratorKnee = 56.3337f;
        float integratorKneePower = 5.40446f;
        float saturationHz = 191.544f;
        float saturationLevel = 37.8285f;
        float cellThreshold = 11.5856f;
        float cellDriveExponent = 1.0f;
        float lightAttackSeconds = 0.000190583f;
        float lightReleaseSeconds = 0.0029576f;
        float cellTimeSeconds = 0.0364093f;
        float cellSquareLoss = 0.00257638f;
        float slowGain = 0.0175452f;
        float slowTimeSeconds = 0.657447f;
        float slowCoupling = 44.1392f;
        float fastGain = 1.5944f;
        float fastTimeSeconds = 0.0935606f;
        float fastCoupling = 49.9526f;
        float fastExponent = 0.861213f;
        float fastCouplingKnee = 6.22338f;
        float fastCouplingKneePower = 2.69517f;
        float grScale = 0.715129f;
        float grExponent = 1.28257f;
        float harmonicScale = -165.577f;
        float oddToEven = 0.437854f;
        float driveNorm = 2156.0f;
        float harmonicKnee = 7.60119f;
        float drivePower = 3.66182f;
        float harmonicKneePower = 6.0f;
        float harmonicGrPower = 1.0f;
        float grDirect = 0.0f;
        float lightWeight = 0.0487492f;
        float limitExponentScale = 0.933088f;
        float outputDcHz = 1.283f;
        float colourDcHz = 1.283f;
        float colourLowPassHz = 60000.0f;
        float shelfHz = 16000.0f;
        float shelfDb = 1.2f;
        float gainMinDb = -11.0f;
        float gainMaxDb = 40.0f;
        float tubeSquare = -0.0126328f;
        float tubeCube = 0.0f;
        float tubeScale = 1.664f;
        float clipPower = 5.93f;
        float tubeBias = -0.0202697f;
        float outputShapeCubic = 0.0f;
        float outputShapeSquare = 0.0f;
        float shaperGain = 50.0f;
    };
};

/** The Opalin leveler: an optical gain cell driven by a feedback detector.

    A plain value object, held by the processor and run on the audio thread at
    twice the host rate. Up to eight channels share one detector, so the
    stereo image never wanders. Every number that shapes the sound lives in the
    fixed Tuning record. The steps are written once and built in several number
    kinds (qx::opalin::ShippedArithmetic is what the plug-in runs; the plain float
    and double builds are the tests' witness and yardstick). No locks, no allocation. */
template <class Arithmetic>
class BasicOpalinModel : public OpalinModelTypes
{
public:
    using Real = typename Arithmetic::Real;
    using Sample = typename Arithmetic::Sample;

    /** Per-channel filter memories of the audio path. */
    struct ChannelState
    {
        Real inputShaperLow = 0;
        Real outputShaperLow = 0;
        Real colourDcIn = 0;
        Real colourDcOut = 0;
        Real colourLow = 0;
        Real shelfState = 0;
        Real outputDcIn = 0;
        Real outputDcOut = 0;
    };

    /** Two cascaded one-poles that glide a control value and then settle exactly. */
    struct Smoother
    {
        Real coefficient = 0;
        Real stage1 = 0;
        Real stage2 = 0;
    };

    //==============================================================================
    BasicOpalinModel();

    /** Sets the channel count (clamped to 1..8) and the model's own sample rate
        (48000 when not positive), and clears every signal state. */
    void prepare(int channelCount, double rate);

    /** Clears every signal state; the coefficients stay. */
    void reset();

    /** Takes new control values (clamped into range). The first call after
        prepare() or reset() jumps straight to them; later ones glide. */
    void setParameters(const Parameters& newParams);

    /** Processes the first min(channelCount, prepared channels) channels in place
        and returns the gain reduction in dB of the last sample. */
    Real process(Sample* const* channelData, int channelCount, int numSamples);

    //==============================================================================
    // Plain state, open for the processor's meters and for inspection in tests.
    Parameters params;
    Tuning tuning;

    double sampleRate = 48000.0;
    int numChannels = 2;

    ChannelState channels[maxChannels];

    // Detector state
    Real feedback = 0; // signed output peak of the previous sample, before the output gain
    Real emphasisLow = 0;
    Real bassLow = 0;
    Real light = 0;
    Real cell = 0;
    Real fastMemory = 0;
    Real slowMemory = 0;
    Real grDb = 0; // gain reduction of the latest sample in dB
    Real integrator = 0;

    // Derived from params, tuning and sampleRate
    Real harmonicDrive = 0;
    Real driveTarget = 0;
    Real gainTarget = 0;
    Real exponentTarget = 0;
    Real invSampleRate = 0;
    Real lightAttackCoef = 0;
    Real lightReleaseCoef = 0;
    Real emphasisLowCoef = 0;
    Real emphasisTarget = 0;
    Real bassLowCoef = 0;
    Real bassBoost = 0;
    Real colourDcPole = 0;
    Real colourLowCoef = 0;
    Real outputDcPole = 0;
    Real shelfCoef = 0;
    Real shelfGain = 0;
    Real shaperLowCoef = 0;
    Real shaperScale = 0;
    Real integratorRate = 0;
    Real integratorLeak = 0;
    Real saturationCoef = 0;
    Real saturationLow = 0;
    Real saturationDeficit = 0;
    Real limitFeedTarget = 0;
    Real colourTarget = 0;

    /** What the quick arithmetic carries from one sample to the next: bases for the powers and
        tangents of slowly moving values (qx::opalin::NearPower, NearTanh). Unused by the other kinds. */
    struct QuickMemory
    {
        qx::opalin::NearPower knee;         // |integrator|^integratorKneePower
        qx::opalin::NearPower cellFast;     // cell^fastExponent
        qx::opalin::NearPower cellCoupling; // cell^fastCouplingKneePower
        qx::opalin::NearPower law;          // g^exponent of the gain law
        qx::opalin::NearTanh detector;      // the detector's soft limit
        qx::opalin::NearTanh saturation;    // the band-limited saturation
    };
    QuickMemory quickMemory;

    Smoother driveSmoother;
    Smoother gainSmoother;
    Smoother emphasisSmoother;
    Smoother exponentSmoother;
    Smoother limitFeedSmoother;
    Smoother colourSmoother;

    bool snapPending = true;

private:
    void updateCoefficients();
    void clearState();
    void snapSmoothers();
};

/** What the plug-in runs. */
using OpalinModel = BasicOpalinModel<qx::opalin::ShippedArithmetic>;
extern template class BasicOpalinModel<qx::opalin::ShippedArithmetic>;

/** The witness and the yardstick, built in the opalin_reference library for tests and benchmarks only. */
using PlainOpalinModel = BasicOpalinModel<qx::opalin::PlainArithmetic>;
using ExactOpalinModel = BasicOpalinModel<qx::opalin::ExactArithmetic>;
extern template class BasicOpalinModel<qx::opalin::PlainArithmetic>;
extern template class BasicOpalinModel<qx::opalin::ExactArithmetic>;
