#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace qx
{
/** Levels handed from the audio thread to the editor's meters.

    One writer (the audio thread) and one reader (the message thread). The writer
    only loads and stores with relaxed order, so it never waits; the reader takes
    the peaks and the gain reduction with exchanges to zero, so each reading shows
    the largest value since the previous one, while the RMS is that of the latest
    block. Neither side locks.
*/
class LevelTap
{
public:
    /** One signal point: two peak slots, two RMS slots and how many are meaningful. */
    struct Levels
    {
        std::atomic<float> peak[2]{{0.0f}, {0.0f}};
        std::atomic<float> rms[2]{{0.0f}, {0.0f}};
        std::atomic<int> channels{2};

        /** One block's peaks and RMS (in double) of its first one or two channels. */
        struct Measurement
        {
            int slots = 1;   // 1 for a mono point, else 2
            int samples = 0; // 0: the block had no samples (or no channels)
            float peak[2]{0.0f, 0.0f};
            double rms[2]{0.0, 0.0};
        };

        /** Measures a block (audio thread; allocates nothing), so a caller that needs the same figures
            reads them once and publishes them. */
        static Measurement measure(const juce::AudioBuffer<float>& buffer, int numChannels) noexcept;

        /** Hands a measurement to the reader: peaks only rise here until the reader takes them; the RMS
            is replaced. A block of no samples changes nothing but the channel count. */
        void publish(const Measurement& m) noexcept;

        /** Measures the first one or two channels of a block and publishes them. */
        void push(const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
        {
            publish(measure(buffer, numChannels));
        }

        /** Reader side: one side's peak and RMS for display. */
        struct Reading
        {
            float peak[2]{0.0f, 0.0f};
            float rms[2]{0.0f, 0.0f};
            int channels = 2;
        };

        /** Takes the peaks (clearing them) and loads the RMS; a mono point shows slot 0 on both sides. */
        Reading take() noexcept;
    };

    Levels input;                           // the sanitised input, before the model
    Levels output;                          // the processed output
    std::atomic<float> gainReduction{0.0f}; // largest gain reduction in dB since the reader took it

    /** Audio thread: raises the held gain reduction to at least dB (load, compare, store). */
    void raiseGainReduction(float dB) noexcept;

    /** Reader side: the largest gain reduction since the previous call, clearing it. */
    float takeGainReduction() noexcept { return gainReduction.exchange(0.0f); }
};
} // namespace qx
