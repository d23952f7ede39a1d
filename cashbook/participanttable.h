#pragma once
#include <QSet>
#include <cstdint>

namespace cashbook {

// Counts the distinct member numbers of an evening or an event, however many
// there are. The member number 0 stands for nobody and is never counted.
class ParticipantTable {
public:
    // 0 when the number was seen before (or is 0), else the new count.
    int add(int32_t mitgliedsnr)
    {
        if (mitgliedsnr == 0 || m_numbers.contains(mitgliedsnr))
            return 0;
        m_numbers.insert(mitgliedsnr);
        return int(m_numbers.size());
    }
    int count() const { return int(m_numbers.size()); }

private:
    QSet<int32_t> m_numbers;
};

} // namespace cashbook
