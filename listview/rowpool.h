#pragma once
#include <cstddef>

namespace listview {

// Memory for list rows. A large list makes and drops thousands of rows of one
// size at once; taken one by one from the general heap they cost more than
// filling them does. Blocks of one size come from slabs of many, and a slab
// goes back to the heap when its last block is given back.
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

    // Slabs held, for tests.
    int slabCount() const { return m_slabs; }

private:
    struct Slab;
    Slab* newSlab();
    void release(Slab* slab);

    std::size_t m_blockSize;
    int m_blocksPerSlab;
    Slab* m_free = nullptr;  // slabs with a free block
    Slab* m_spare = nullptr; // one empty slab kept, so a list emptied and filled again does not go to the heap
    int m_slabs = 0;
};

} // namespace listview
