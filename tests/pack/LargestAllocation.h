#pragma once

#include <cstddef>

namespace handpack
{
/** The largest global operator new asked for while this lives (this program replaces operator new).

    Requests above `refuseAbove` fail with std::bad_alloc without being made, so a test can show a decoder
    asking for gigabytes without the machine handing them over. One at a time. */
class LargestAllocation
{
public:
    explicit LargestAllocation(std::size_t refuseAbove = std::size_t(256) << 20);
    ~LargestAllocation();

    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t bytes() const;
};
} // namespace handpack
