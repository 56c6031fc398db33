#include "dsp/HalfBandOversampler.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

namespace
{
// out[i] = the sum over taps j of (line[i + j] + line[i + h - j]) * taps[j], added in tap order
// from zero, for i < n. Where SSE is at hand, runs of 16 outputs keep their sums in registers across
// all the taps instead of reading and writing every sum once per tap: the same additions in the
// same order, so the same samples.
void symmetricSums(float* out, const float* line, int h, const float* taps, int numTaps, int n) noexcept
{
    int i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    for (; i + 16 <= n; i += 16)
    {
        __m128 a0 = _mm_setzero_ps(), a1 = _mm_setzero_ps(), a2 = _mm_setzero_ps(), a3 = _mm_setzero_ps();
        for (int j = 0; j < numTaps; ++j)
        {
            const __m128 t = _mm_set1_ps(taps[j]);
            const float* older = line + i + j;
            const float* newer = line + i + h - j;
            a0 = _mm_add_ps(a0, _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(older), _mm_loadu_ps(newer)), t));
            a1 = _mm_add_ps(a1, _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(older + 4), _mm_loadu_ps(newer + 4)), t));
            a2 = _mm_add_ps(a2, _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(older + 8), _mm_loadu_ps(newer + 8)), t));
            a3 = _mm_add_ps(a3, _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(older + 12), _mm_loadu_ps(newer + 12)), t));
        }
        _mm_storeu_ps(out + i, a0);
        _mm_storeu_ps(out + i + 4, a1);
        _mm_storeu_ps(out + i + 8, a2);
        _mm_storeu_ps(out + i + 12, a3);
    }
#endif
    for (; i < n; ++i)
    {
        float acc = 0.0f;
        for (int j = 0; j < numTaps; ++j)
            acc += (line[i + j] + line[i + h - j]) * taps[j];
        out[i] = acc;
    }
}

// Moves the last `history` samples of a line to its front, ready for the next block.
void keepHistory(std::vector<float>& line, int history, int n)
{
    std::copy(line.begin() + n, line.begin() + n + history, line.begin());
}
} // namespace

namespace qx
{
HalfBandOversampler::HalfBandOversampler(int numChannels, const std::vector<float>& up, const std::vector<float>& down)
{
    const int nUp = (int)up.size(), nDown = (int)down.size();

    // Half-band: every other coefficient is zero except the centre one. The filter reads its state
    // at even offsets k and N-1-k, k = 0, 2, ... below N/2, in that order.
    for (int k = 0; k < nUp / 2; k += 2)
        upTaps.push_back(up[(size_t)k]);
    for (int k = 0; k < nDown / 2; k += 2)
        downTaps.push_back(down[(size_t)k]);
    upCentre = up[(size_t)(nUp / 2)];
    downCentre = down[(size_t)(nDown / 2)];

    upHistory = (nUp - 1) / 2;     // inputs before the newest that the up filter still sees
    downHistory = (nDown - 1) / 2; // likewise for the even phase going down
    oddDelay = nDown / 4 + 1;      // the odd phase meets the centre tap this many samples later

    upLine.resize((size_t)std::max(1, numChannels));
    downLine.resize(upLine.size());
    oddLine.resize(upLine.size());
    upsampled.resize(upLine.size());
}

void HalfBandOversampler::initProcessing(int maxSamples)
{
    maxBlock = std::max(1, maxSamples);
    for (size_t c = 0; c < upLine.size(); ++c)
    {
        upLine[c].assign((size_t)(upHistory + maxBlock), 0.0f);
        downLine[c].assign((size_t)(downHistory + maxBlock), 0.0f);
        oddLine[c].assign((size_t)(oddDelay + maxBlock), 0.0f);
        upsampled[c].assign((size_t)(2 * maxBlock), 0.0f);
    }
    scratch.assign((size_t)maxBlock, 0.0f);
}

void HalfBandOversampler::reset() noexcept
{
    for (auto* lines : {&upLine, &downLine, &oddLine})
        for (auto& line : *lines)
            std::fill(line.begin(), line.end(), 0.0f);
}

float HalfBandOversampler::getLatencyInSamples() const noexcept
{
    const int upOrder = 2 * upHistory, downOrder = 2 * downHistory;
    return (float)(upOrder + downOrder) * 0.5f / 2.0f;
}

void HalfBandOversampler::processSamplesUp(const float* const* input, int numChannels, int n) noexcept
{
    const int taps = (int)upTaps.size();
    const int h = upHistory;
    for (int c = 0; c < numChannels; ++c)
    {
        float* line = upLine[(size_t)c].data(); // line[h + i] is input i (doubled), before it the history
        float* out = upsampled[(size_t)c].data();
        for (int i = 0; i < n; ++i)
            line[h + i] = 2 * input[c][i];

        // Output 2i: the symmetric pairs around input i, summed in the filter's order.
        float* acc = scratch.data();
        symmetricSums(acc, line, h, upTaps.data(), taps, n);
        // Output 2i + 1: the centre tap alone.
        const float* centre = line + (h + 1) / 2;
        for (int i = 0; i < n; ++i)
        {
            out[2 * i] = acc[i];
            out[2 * i + 1] = centre[i] * upCentre;
        }

        keepHistory(upLine[(size_t)c], h, n);
    }
}

void HalfBandOversampler::processSamplesDown(float* const* output, int numChannels, int n) noexcept
{
    const int taps = (int)downTaps.size();
    const int h = downHistory;
    for (int c = 0; c < numChannels; ++c)
    {
        float* line = downLine[(size_t)c].data();
        float* odd = oddLine[(size_t)c].data();
        const float* in = upsampled[(size_t)c].data();
        for (int i = 0; i < n; ++i)
        {
            line[h + i] = in[2 * i];
            odd[oddDelay + i] = in[2 * i + 1];
        }

        float* out = output[c];
        symmetricSums(out, line, h, downTaps.data(), taps, n);
        for (int i = 0; i < n; ++i)
            out[i] += odd[i] * downCentre;

        keepHistory(downLine[(size_t)c], h, n);
        keepHistory(oddLine[(size_t)c], oddDelay, n);
    }
}
} // namespace qx
