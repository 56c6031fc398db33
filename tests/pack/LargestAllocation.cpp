/*
 * Hooks the allocation observer for an object's lifetime and keeps the peak size and the limit in
 * process-wide atomics, which is why two objects at once would disturb each other.
 */
#include "LargestAllocation.h"

#include "support/AllocationHook.h"

#include <atomic>
#include <limits>
#include <new>

namespace
{
std::atomic<std::size_t> largest{0};
std::atomic<std::size_t> ceiling{std::numeric_limits<std::size_t>::max()};

void watch(std::size_t size)
{
    auto seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed))
    {
    }
    // Runs after the peak is stored, so bytes() also shows a request that was refused.
    if (size > ceiling.load(std::memory_order_relaxed))
        throw std::bad_alloc();
}
} // namespace

namespace handpack
{
LargestAllocation::LargestAllocation(std::size_t refuseAbove)
{
    largest = 0;
    ceiling = refuseAbove;
    qx::test::setAllocationObserver(watch);
}

LargestAllocation::~LargestAllocation()
{
    qx::test::setAllocationObserver(nullptr);
    ceiling = std::numeric_limits<std::size_t>::max();
}

std::size_t LargestAllocation::bytes() const
{
    return largest.load();
}
} // namespace handpack
