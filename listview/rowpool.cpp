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

// A slab is aligned to its size, so a block finds its slab by masking.
constexpr std::size_t SlabBytes = std::size_t(1) << 16;
constexpr std::size_t Alignment = alignof(std::max_align_t);

std::size_t roundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

} // namespace

struct RowPool::Slab {
    RowPool* pool;
    Slab* prev;       // in the pool's list of slabs with a free block
    Slab* next;
    void* freeBlocks; // given back, each holding the next
    int used;
    int fresh;        // blocks from here on were never handed out
    bool listed;

    char* block(int i) { return reinterpret_cast<char*>(this) + HeaderBytes + std::size_t(i) * pool->m_blockSize; }
    static const std::size_t HeaderBytes;
};

const std::size_t RowPool::Slab::HeaderBytes = roundUp(sizeof(RowPool::Slab), Alignment);

RowPool::RowPool(std::size_t blockSize)
    : m_blockSize(roundUp(blockSize < sizeof(void*) ? sizeof(void*) : blockSize, Alignment))
    , m_blocksPerSlab(int((SlabBytes - Slab::HeaderBytes) / m_blockSize))
{
    if (m_blocksPerSlab < 1)
        throw std::bad_alloc();
}

RowPool::~RowPool()
{
    // Slabs still in use belong to rows still alive; only the spare goes.
    if (m_spare)
        std::free(m_spare);
}

RowPool::Slab* RowPool::newSlab()
{
    void* memory = std::aligned_alloc(SlabBytes, SlabBytes);
    if (!memory)
        throw std::bad_alloc();
    auto* slab = static_cast<Slab*>(memory);
    slab->pool = this;
    slab->prev = slab->next = nullptr;
    slab->freeBlocks = nullptr;
    slab->used = 0;
    slab->fresh = 0;
    slab->listed = false;
    ROWPOOL_POISON(slab->block(0), std::size_t(m_blocksPerSlab) * m_blockSize);
    ++m_slabs;
    return slab;
}

void* RowPool::allocate()
{
    Slab* slab = m_free;
    if (!slab) {
        slab = m_spare ? std::exchange(m_spare, nullptr) : newSlab();
        slab->prev = nullptr;
        slab->next = nullptr;
        slab->listed = true;
        m_free = slab;
    }
    void* block;
    if (slab->freeBlocks) {
        block = slab->freeBlocks;
        ROWPOOL_UNPOISON(block, m_blockSize);
        slab->freeBlocks = *static_cast<void**>(block);
    } else {
        block = slab->block(slab->fresh++);
        ROWPOOL_UNPOISON(block, m_blockSize);
    }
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

void RowPool::deallocate(void* block)
{
    if (!block)
        return;
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(SlabBytes - 1));
    RowPool* pool = slab->pool;
    *static_cast<void**>(block) = slab->freeBlocks;
    slab->freeBlocks = block;
    ROWPOOL_POISON(block, pool->m_blockSize);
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
    if (!m_spare) {
        // Emptied: starts afresh when it is taken again.
        slab->freeBlocks = nullptr;
        slab->fresh = 0;
        m_spare = slab;
        return;
    }
    --m_slabs;
    std::free(slab);
}

} // namespace listview
