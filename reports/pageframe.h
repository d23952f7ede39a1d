#pragma once
#include "drawingsurface.h"

#include <QString>
#include <vector>

// The frame every report of the program shares: two fonts, positions in
// centimetres from the sheet's corner, the page header, the page break and
// the end step. Positions are kept in double precision so that a long list
// of 0.7 cm steps meets the 26 cm page test exactly where it should.
namespace reports {

struct ReportFont {
    QString name;
    double size;
    bool bold;
};

struct ColumnHead {
    QString text;
    double x;                          // cm
};

class PageFrame {
public:
    explicit PageFrame(ReportHost& host) : m_host(host) {}

    ReportFont schrift_kopf{QStringLiteral("Arial"), 12, true};
    ReportFont schrift_daten{QStringLiteral("Arial"), 10, false};
    double ypos = 0.0;                 // cm

    // Where a page test breaks: a body line at this ypos or below begins a new page.
    static constexpr double PageBreakCm = 26.0;
    // The page test: ypos has reached PageBreakCm. Steps of 0.7 cm are not
    // exact in binary, so a sum that is 26 on paper counts as 26.
    bool atPageEnd() const { return ypos >= PageBreakCm - 1e-9; }
    // The page test for a line `stepCm` below ypos, made before ypos gets there.
    bool atPageEndAfter(double stepCm) const { return ypos + stepCm >= PageBreakCm - 1e-9; }

    // The steps every report begins with: its window caption, the fonts,
    // seitenzahl = 1 on the host's first page. The header follows with seitenkopf.
    void start(const QString& caption);
    void schrift_in_bildfeld();
    // Draws the header on ausgabeziel and remembers it for the pages that follow.
    void seitenkopf(const QString& title, bool dateLine, std::vector<ColumnHead> heads);
    // Begins the next page and draws its header again.
    void neue_seite();
    void bericht_abschluss();

    // Prints `text` with schrift_daten at x `xCm` on the line `ypos`.
    void cell(double xCm, const QString& text);
    // Prints `text` with `font` at (xCm, yCm).
    void printAt(double xCm, double yCm, const QString& text, const ReportFont& font);

    // Money: "##0.00" with the regional decimal separator, then " €".
    static QString money(double amount);
    // "Stand: dd.mm.yyyy hh:mm".
    static QString standLine(const QDateTime& when);

    ReportHost& host() { return m_host; }

private:
    void sizeTarget();

    ReportHost& m_host;
    QString m_title;
    bool m_dateLine = false;
    std::vector<ColumnHead> m_heads;
};

} // namespace reports
