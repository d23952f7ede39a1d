#pragma once

#include <QString>
#include <vector>

// The host's texts of a report, made once before measuring: the figures
// measure the previews, not the host's own formatting (QString::arg).
struct HostTexts {
    std::vector<QString> pageNumbers;
    std::vector<QString> rows; // page by page
};

inline HostTexts makeHostTexts(int pages, int rowsPerPage)
{
    HostTexts t;
    for (int page = 1; page <= pages; ++page) {
        t.pageNumbers.push_back(QStringLiteral("Seite %1").arg(page));
        for (int row = 0; row < rowsPerPage; ++row)
            t.rows.push_back(QStringLiteral("Teilnehmer %1 mit Startnummer %2").arg(row).arg(page * 100 + row));
    }
    return t;
}
