#include "rowpool.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ROWPOOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ROWPOOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ROWPOOL_POISON(address, size) ((void)(address), (void)(size))
#define ROWPOOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace listview {

namespace {

// A slab stays below the size the heap hands out as separately mapped pages:
// mapping and unmapping them for every list filled and emptied would cost
// more than the rows themselves.
constexpr std::size_t SlabBytes = std::size_t(32) << 10;
constexpr std::size_t Alignment = alignof(std::max_align_t);

constexpr std::size_t roundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

} // namespace

struct RowPool::Slab {
    RowPool* pool;
    Slab* prev;       // in the pool's list of slabs with a free block
    Slab* next;
    char* freeBlocks; // given back, linked through their links
    int used;
    int fresh;        // blocks from here on were never handed out
    bool listed;
};

namespace {

// Before every block: its slab, and the next free block while it is free.
struct BlockHead {
    RowPool::Slab* slab;
    char* nextFree;
};
constexpr std::size_t HeadBytes = roundUp(sizeof(BlockHead), Alignment);
constexpr std::size_t SlabHeadBytes = roundUp(sizeof(RowPool::Slab), Alignment);

BlockHead* headOf(char* block)
{
    return reinterpret_cast<BlockHead*>(block - HeadBytes);
}

} // namespace

RowPool::RowPool(std::size_t blockSize)
    : m_blockSize(roundUp(blockSize, Alignment))
    , m_blocksPerSlab(int((SlabBytes - SlabHeadBytes) / (HeadBytes + m_blockSize)))
{
    if (m_blocksPerSlab < 1)
        throw std::bad_alloc();
}

RowPool::~RowPool()
{
    // Slabs still in use belong to rows still alive; only the spare ones go.
    while (m_spare)
        std::free(std::exchange(m_spare, m_spare->next));
}

RowPool::Slab* RowPool::newSlab()
{
    void* memory = std::malloc(SlabBytes);
    if (!memory)
        throw std::bad_alloc();
    auto* slab = static_cast<Slab*>(memory);
    slab->pool = this;
    slab->prev = slab->next = nullptr;
    slab->freeBlocks = nullptr;
    slab->used = 0;
    slab->fresh = 0;
    slab->listed = false;
    ROWPOOL_POISON(reinterpret_cast<char*>(slab) + SlabHeadBytes, SlabBytes - SlabHeadBytes);
    ++m_slabs;
    return slab;
}

void* RowPool::allocate()
{
    Slab* slab = m_free;
    if (!slab) {
        if (m_spare) {
            slab = std::exchange(m_spare, m_spare->next);
            --m_spareCount;
        } else {
            slab = newSlab();
        }
        slab->prev = nullptr;
        slab->next = nullptr;
        slab->listed = true;
        m_free = slab;
    }
    char* block;
    if (slab->freeBlocks) {
        block = slab->freeBlocks;
        slab->freeBlocks = headOf(block)->nextFree;
    } else {
        block = reinterpret_cast<char*>(slab) + SlabHeadBytes + std::size_t(slab->fresh++) * (HeadBytes + m_blockSize)
            + HeadBytes;
        ROWPOOL_UNPOISON(block - HeadBytes, HeadBytes);
        headOf(block)->slab = slab;
    }
    ROWPOOL_UNPOISON(block, m_blockSize);
    if (++slab->used == m_blocksPerSlab) {
        // Full: off the list until a block comes back.
        m_free = slab->next;
        if (m_free)
            m_free->prev = nullptr;
        slab->next = nullptr;
        slab->listed = false;
    }
    return block;
}

void RowPool::deallocate(void* memory)
{
    if (!memory)
        return;
    char* block = static_cast<char*>(memory);
    Slab* slab = headOf(block)->slab;
    RowPool* pool = slab->pool;
    ROWPOOL_POISON(block, pool->m_blockSize);
    headOf(block)->nextFree = slab->freeBlocks;
    slab->freeBlocks = block;
    --slab->used;
    if (!slab->listed) {
        slab->prev = nullptr;
        slab->next = pool->m_free;
        if (pool->m_free)
            pool->m_free->prev = slab;
        pool->m_free = slab;
        slab->listed = true;
    }
    if (slab->used == 0)
        pool->release(slab);
}

void RowPool::release(Slab* slab)
{
    if (slab->prev)
        slab->prev->next = slab->next;
    else
        m_free = slab->next;
    if (slab->next)
        slab->next->prev = slab->prev;
    slab->listed = false;
    if (m_spareCount < MaxSpare) {
        // Emptied: starts afresh when it is taken again.
        slab->freeBlocks = nullptr;
        slab->fresh = 0;
        slab->prev = nullptr;
        slab->next = m_spare;
        m_spare = slab;
        ++m_spareCount;
        return;
    }
    --m_slabs;
    std::free(slab);
}

} // namespace listview
