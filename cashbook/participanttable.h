#pragma once
#include <QSet>
#include <cstdint>

namespace cashbook {

// The table of member numbers with a fixed number of places that counts the
// participants of an evening (100 places) or an event (200 places). Every
// place starts at 0, so the member number 0 always counts as already seen while
// a place is free. Once every place is taken, a new number gets the place
// `places + 1` and is not kept.
class ParticipantTable {
public:
    explicit ParticipantTable(int places) : m_places(places) {}

    // 0 when the number is already in the table, else the place it got
    // (places + 1 when the table is full).
    int add(int32_t mitgliedsnr)
    {
        if (mitgliedsnr == 0)
            return m_taken < m_places ? 0 : m_places + 1;
        if (m_numbers.contains(mitgliedsnr))
            return 0;
        if (m_taken == m_places)
            return m_places + 1;
        m_numbers.insert(mitgliedsnr);
        return ++m_taken;
    }

private:
    int m_places;
    int m_taken = 0;
    QSet<int32_t> m_numbers;
};

} // namespace cashbook
