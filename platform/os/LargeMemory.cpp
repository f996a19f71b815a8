/*
 * Gives large arrays memory mapped from the system at huge-page boundaries, and smaller ones
 * memory from the heap. FreeLarge must get the same byte count that AllocateLarge got, since that
 * count alone picks the heap or a mapping and sets the length to unmap.
 */
#include "platform/os/LargeMemory.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace os2 {

void* MapMemory(size_t length, bool hugePages)
{
    // Huge pages need memory that begins at a multiple of their size.
    const size_t slack = hugePages ? HugePageBytes : 0;
    // One extra huge page of room lets the start slide up to the next 2 MiB boundary, wherever the
    // system places the mapping.
    void* memory = mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    if (slack) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
        // If mmap returns an address 1 MiB past a boundary, head is 1 MiB: that much is unmapped
        // before the start, and the other 1 MiB of slack after the end.
        const size_t head = ((start + HugePageBytes - 1) & ~(HugePageBytes - 1)) - start;
        if (head)
            munmap(memory, head);
        if (slack > head)
            munmap(reinterpret_cast<void*>(start + head + length), slack - head);
        memory = reinterpret_cast<void*>(start + head);
        madvise(memory, length, MADV_HUGEPAGE);
    }
    return memory;
}

void UnmapMemory(void* memory, size_t length)
{
    if (memory)
        munmap(memory, length);
}

namespace {

// Under the address sanitizer every array comes from the heap, where it can watch it.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t MappedFrom = SIZE_MAX;
#else
// Mapped arrays are rounded up to whole 2 MiB pages, so from 1 MiB on at most half a mapping goes
// unused.
constexpr size_t MappedFrom = HugePageBytes / 2;
#endif

size_t mappedLength(size_t bytes)
{
    return (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
}

} // namespace

void* AllocateLarge(size_t bytes)
{
    if (bytes < MappedFrom)
        return ::operator new(bytes);
    // The length is a whole number of huge pages, so the aligned mapping can be backed by them
    // throughout.
    void* memory = MapMemory(mappedLength(bytes), true);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void FreeLarge(void* memory, size_t bytes)
{
    if (bytes < MappedFrom)
        ::operator delete(memory);
    else
        UnmapMemory(memory, mappedLength(bytes));
}

} // namespace os2
