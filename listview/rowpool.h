#pragma once
#include <cstddef>

namespace listview {

// Memory for list rows. A large list makes and drops thousands of rows of one
// size at once; taken one by one from the general heap they cost more than
// filling them does. Blocks of one size come from slabs of many (each slab an
// ordinary heap block of a few dozen kilobytes, each row block knowing its
// slab), and a slab
// is kept for reuse when its last block is given back, up to a few megabytes
// of them (a window closed and opened again takes them without asking the
// system for fresh pages); beyond that it goes back to the heap.
//
// For the GUI thread only, as the rows themselves.
class RowPool {
public:
    explicit RowPool(std::size_t blockSize);
    ~RowPool();
    RowPool(const RowPool&) = delete;
    RowPool& operator=(const RowPool&) = delete;

    void* allocate();
    static void deallocate(void* block);

    // Slabs held, and of them the empty ones kept, for tests.
    int slabCount() const { return m_slabs; }
    int spareCount() const { return m_spareCount; }
    static constexpr int MaxSpare = 64;

    struct Slab;  // internal

private:
    Slab* newSlab();
    void release(Slab* slab);

    std::size_t m_blockSize;
    int m_blocksPerSlab;
    Slab* m_free = nullptr;  // slabs with a free block
    Slab* m_spare = nullptr; // empty slabs kept, linked through next
    int m_spareCount = 0;
    int m_slabs = 0;
};

} // namespace listview
