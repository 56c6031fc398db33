#include "OpalinMath.h"

namespace qx::opalin
{
// Branch-free, so the compiler runs it several samples per vector register; on x86-64 Linux also
// built for AVX2 and chosen when the processor has it (the same operations, so the same floats).
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void softClipSpan(float* x, int count, float p, float invP)
{
    for (int i = 0; i < count; ++i)
    {
        const float v = x[i];
        const float magnitude = std::abs(v);
        // Both logarithms take positive arguments (a NaN magnitude takes the floor), so they skip
        // log2Quick's selections; at v = +-infinity the first gives 128, not infinity, which leaves
        // the root at exactly 1 all the same.
        const float l = log2QuickOfPositive(magnitude > 1.0e-30f ? magnitude : 1.0e-30f);
        const float below = l > 0.0f ? -l : l; // -|log2|x||
        const float root = exp2Quick(-invP * log2QuickOfPositive(1.0f + exp2Quick(p * below)));
        const float base = l > 0.0f ? (v < 0.0f ? -1.0f : 1.0f) : v;
        x[i] = base * root;
    }
}
} // namespace qx::opalin
