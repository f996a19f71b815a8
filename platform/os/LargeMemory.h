#pragma once
// Memory for the large arrays of one task (the entries of a folder of many thousand),
// mapped from the system in huge pages. Fresh memory costs a page fault on its first touch
// for every 4 KiB, which on a loaded virtual machine is most of what filling such an array
// costs (measured: 16 MiB in 50 ms, in huge pages 1 ms); the heap gives such sizes back to
// the system when they are freed, so every listing would pay again. Smaller arrays come
// from the heap as usual.

#include <cstddef>
#include <new>
#include <vector>

namespace os2 {

// Huge pages are 2 MiB on the machines the suite runs on.
inline constexpr size_t HugePageBytes = size_t(2) << 20;

// `length` bytes of fresh memory that begins at a multiple of HugePageBytes and is asked to
// be backed by huge pages when `length` is a multiple of them; nullptr when none is left.
// Given back with munmap (or UnmapMemory).
void* MapMemory(size_t length, bool hugePages);
void UnmapMemory(void* memory, size_t length);

// From HugePageBytes / 2 on, memory is mapped (rounded up to whole huge pages); below that,
// and in a build with the address sanitizer, it comes from the heap.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* memory, size_t bytes);

template <typename T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const LargeAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

} // namespace os2
