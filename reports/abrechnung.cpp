/*
 * Builds the settlement of the chosen evening in two passes. First it reads the evening record
 * from the cash book and collects every purchase line whose evening field equals akt_abend,
 * summing the amounts and series counts. Then it draws through a PageFrame: the header with five
 * columns, one row per collected line, and a totals row. Each step runs as a numbered step of the
 * procedure p, and both loops also stop once p.left() reports true.
 */
#include "abrechnung.h"

#include "drawingsurface.h"
#include "numbers.h"
#include "pageframe.h"
#include "procedure.h"
#include "programstate.h"
#include "records.h"
#include "reporttext.h"

#include <QtEndian>
#include <vector>

namespace reports {

namespace {

// Offset of `abend` in a purchase line: the scan looks at it before decoding the line.
constexpr int TeilnehmerAbend = 97;

} // namespace

void ausgabe_abrechnung(ReportHost& host, store::ProgramState& state)
{
    faultdesk::Procedure p(QStringLiteral("vorschau"), QStringLiteral("ausgabe_abrechnung"),
                           QStringLiteral("Private Sub ausgabe_abrechnung()"));
    PageFrame frame(host);
    // The report's own buffers: the cash book's current records stay as they are.
    store::Schiessabend abend;
    // Lines are kept in file order, and that is the order the rows are drawn in.
    std::vector<store::Teilnehmer> eintraege;
    int16_t serienSumme = 0;
    double betragSumme = 0.0;

    p(50010, [&] {
        // No evening chosen (akt_abend 0) gives an empty evening, not a failure.
        abend = state.akt_abend >= 1 ? state.files.kassenbuch.read<store::Schiessabend>(state.akt_abend)
                                     : store::Schiessabend{};
    });
    // Purchase lines are numbered from 1 to anzahl_teilnehmer. The count is taken once, before the
    // scan starts.
    const int64_t anzahl = state.anzahl_teilnehmer;
    for (int64_t k = 1; k <= anzahl && !p.left(); ++k) {
        p(50020, [&] {
            const QByteArrayView bytes = state.files.teilnehmer.view(k);
            // Only the two-byte little-endian evening field is compared, so a line of another
            // evening is skipped without decoding the whole record.
            if (qFromLittleEndian<int16_t>(bytes.constData() + TeilnehmerAbend) != state.akt_abend)
                return;
            const store::Teilnehmer t = store::Teilnehmer::decode(bytes.constData(), bytes.size());
            betragSumme += t.betrag;
            // The sum stays an int16_t. Each addition is made in double and converted back with
            // platform::toInt16.
            serienSumme = platform::toInt16(double(serienSumme) + double(t.serien));
            eintraege.push_back(t);
        });
    }
    p(50030, [&] { frame.start(QStringLiteral("Alle Verabstaltungen")); });
    p(50040, [&] {
        // The column positions given here are the same x values that the row cells at 156–160 use.
        frame.seitenkopf(QStringLiteral("Ausgabe Schießabend ") + trimmedField(abend.bezeichnung)
                             + QStringLiteral(" vom ") + shownText(abend.datum),
                         false,
                         {{QStringLiteral("StartNr."), 0.5},
                          {QStringLiteral("Teilnehmer"), 2.0},
                          {QStringLiteral("Scheibenart"), 6.0},
                          {QStringLiteral("Serien"), 10.0},
                          {QStringLiteral("Einnahmen"), 12.0}});
    });
    for (size_t i = 0; i < eintraege.size() && !p.left(); ++i) {
        p(50050, [&] {
            const store::Teilnehmer& t = eintraege[i];
            frame.cell(0.5, platform::numberTextSigned(t.startnr));
            frame.cell(2.0, shownText(t.name));
            frame.cell(6.0, trimmedField(t.serientyp));
            frame.cell(10.0, platform::numberTextSingle(t.serien));
            frame.cell(12.0, PageFrame::money(t.betrag));
            frame.ypos += 0.7;
            // The first row never starts a new page, even when it already reaches the page end.
            // Every later row that reaches the end starts one.
            if (frame.atPageEnd() && i != 0)
                frame.neue_seite();
        });
    }
    p(50060, [&] { frame.ypos += 1.0; });
    p(50070, [&] {
        frame.cell(0.5, QStringLiteral("Gesamt:"));
        // Counts collected purchase lines, so a person with two lines of this evening counts
        // twice.
        frame.cell(2.0, QString::number(eintraege.size()) + QStringLiteral(" Teilnehmer"));
        frame.cell(10.0, QString::number(serienSumme));
        frame.cell(12.0, PageFrame::money(betragSumme));
    });
    // Closes the report after the totals; no row is drawn after it.
    p(50080, [&] { frame.bericht_abschluss(); });
}

} // namespace reports
