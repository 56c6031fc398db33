#pragma once

#include <cstddef>

namespace qx::test
{
/** A test program that links this replaces every global operator new and delete with malloc and free,
    and shows each request (plain and aligned) to the observer set here before making it.

    The observer runs on the allocating thread and may throw std::bad_alloc to refuse the request. It must
    not allocate. Null, the default, watches nothing. */
using AllocationObserver = void (*)(std::size_t bytes);

void setAllocationObserver(AllocationObserver observer) noexcept;
} // namespace qx::test
