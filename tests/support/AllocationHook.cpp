/*
 * Replaces global operators new and delete in the program that links it, so a test can watch or
 * refuse memory requests. Each operator new here goes through one of two helpers, which show the
 * size to the observer, if one is set, and then call malloc or aligned_alloc; each operator delete
 * ends in free. The observer is one atomic pointer shared by all threads.
 */
#include "support/AllocationHook.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<qx::test::AllocationObserver> observer{nullptr};

void* allocate(std::size_t size)
{
    // Loaded once, so the pointer tested is the one called even if another thread changes it. It
    // runs before malloc, so a throw leaves nothing to free.
    if (const auto watch = observer.load(std::memory_order_relaxed))
        watch(size);
    // malloc(0) may return null, which would pass for a failure here.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (const auto watch = observer.load(std::memory_order_relaxed))
        watch(size);
    const auto a = std::size_t(alignment);
    // Rounds the size up to a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 =
    // 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace qx::test
{
void setAllocationObserver(AllocationObserver watch) noexcept
{
    observer.store(watch);
}
} // namespace qx::test

// Every form is replaced so that each allocation and its release meet in malloc and free, also where a
// sanitizer checks that they match.
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program, so a refusal becomes null.
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return allocateAligned(size, a);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
