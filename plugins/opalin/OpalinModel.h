#pragma once

/** The Opalin leveler: an optical gain cell driven by a feedback detector.

    A plain value object, held by the processor and run on the audio thread at
    twice the host rate. Up to eight channels share one detector, so the
    stereo image never wanders. Every number that shapes the sound lives in the
    fixed Tuning record; the arithmetic follows a fixed order and precision so
    that the sound does not change between builds. No locks, no allocation. */
class OpalinModel
{
public:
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

    /** Per-channel filter memories of the audio path. */
    struct ChannelState
    {
        float inputShaperLow = 0.0f;
        float outputShaperLow = 0.0f;
        float colourDcIn = 0.0f;
        float colourDcOut = 0.0f;
        float colourLow = 0.0f;
        float shelfState = 0.0f;
        float outputDcIn = 0.0f;
        float outputDcOut = 0.0f;
    };

    /** Two cascaded one-poles that glide a control value and then settle exactly. */
    struct Smoother
    {
        float coefficient = 0.0f;
        float stage1 = 0.0f;
        float stage2 = 0.0f;
    };

    //==============================================================================
    OpalinModel();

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
    float process(float* const* channelData, int channelCount, int numSamples);

    //==============================================================================
    // Plain state, open for the processor's meters and for inspection in tests.
    Parameters params;
    Tuning tuning;

    double sampleRate = 48000.0;
    int numChannels = 2;

    ChannelState channels[maxChannels];

    // Detector state
    float feedback = 0.0f; // signed output peak of the previous sample, before the output gain
    float emphasisLow = 0.0f;
    float bassLow = 0.0f;
    float light = 0.0f;
    float cell = 0.0f;
    float fastMemory = 0.0f;
    float slowMemory = 0.0f;
    float grDb = 0.0f; // gain reduction of the latest sample in dB
    float integrator = 0.0f;

    // Derived from params, tuning and sampleRate
    float harmonicDrive = 0.0f;
    float driveTarget = 0.0f;
    float gainTarget = 0.0f;
    float exponentTarget = 0.0f;
    float invSampleRate = 0.0f;
    float lightAttackCoef = 0.0f;
    float lightReleaseCoef = 0.0f;
    float emphasisLowCoef = 0.0f;
    float emphasisTarget = 0.0f;
    float bassLowCoef = 0.0f;
    float bassBoost = 0.0f;
    float colourDcPole = 0.0f;
    float colourLowCoef = 0.0f;
    float outputDcPole = 0.0f;
    float shelfCoef = 0.0f;
    float shelfGain = 0.0f;
    float shaperLowCoef = 0.0f;
    float shaperScale = 0.0f;
    float integratorRate = 0.0f;
    float integratorLeak = 0.0f;
    float saturationCoef = 0.0f;
    float saturationLow = 0.0f;
    float saturationDeficit = 0.0f;
    float limitFeedTarget = 0.0f;
    float colourTarget = 0.0f;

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
