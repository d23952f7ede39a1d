/*
 * Draws two cash reports through a PageFrame on a ReportHost: one close in full (kind 11) and the
 * cash book of all or one year's closes (kind 12). Both read the whole close file afresh with
 * readCloses and run their work as numbered steps of a faultdesk::Procedure. Each report opens the
 * frame with start, draws a page header with seitenkopf, and ends with bericht_abschluss. Rows are
 * placed by moving frame.ypos, and each row checks atPageEnd before it draws so it can break to a
 * new page with neue_seite.
 */
#include "kassenbericht.h"

#include "closefile.h"
#include "money.h"
#include "pageframe.h"
#include "procedure.h"
#include "programstate.h"

#include <QDate>
#include <algorithm>

namespace reports {

void ausgabe_kassenbericht(ReportHost& host, store::ProgramState& state)
{
    faultdesk::Procedure p(QStringLiteral("vorschau"), QStringLiteral("ausgabe_kassenbericht"),
                           QStringLiteral("Private Sub ausgabe_kassenbericht()"));
    using cashclose::euroText;
    PageFrame frame(host);
    cashclose::CloseBook book;
    const cashclose::Kassenabschluss* close = nullptr;
    // If several closes share the number, the last one in the file wins. `close` points into
    // book.closes, so book must not be reassigned while `close` is used.
    p(50010, [&] {
        book = cashclose::readCloses(state.dataFile(QString::fromLatin1(cashclose::FileName)));
        for (const cashclose::Kassenabschluss& c : book.closes)
            if (c.nummer == state.kassenabschluss)
                close = &c;
    });
    p(50020, [&] { frame.start(QStringLiteral("Kassenbericht")); });
    // An unknown number, such as 0 or a deleted close, still gives a complete one-page report that
    // says so, instead of an empty preview.
    if (!close) {
        p(50030, [&] {
            frame.seitenkopf(QStringLiteral("Kassenbericht"), true, {});
            frame.cell(0.5, QStringLiteral("Kassenabschluss Nr. %1 ist nicht vorhanden.").arg(state.kassenabschluss));
            frame.bericht_abschluss();
        });
        return;
    }
    const cashclose::Kassenabschluss& c = *close;
    // Step is the height of one row; Value is the column where every amount stands.
    constexpr double Step = 0.55;
    constexpr double Value = 7.0;
    // One line; a new page when the next would pass the page's end.
    const auto row = [&](const QString& label, const QString& value = {}) {
        // The check comes before drawing, so a row never starts below the page's end.
        if (frame.atPageEnd())
            frame.neue_seite();
        frame.cell(0.5, label);
        if (!value.isEmpty())
            frame.cell(Value, value);
        frame.ypos += Step;
    };
    const auto gap = [&] { frame.ypos += Step / 2; };

    p(50040, [&] {
        frame.seitenkopf(QStringLiteral("Kassenbericht Nr. %1 – %2 vom %3").arg(c.nummer).arg(c.bezeichnung, c.datum),
                         true, {});
        row(QStringLiteral("Schießabend:"), c.bezeichnung);
        row(QStringLiteral("Veranstaltung:"), c.veranstaltung);
        row(QStringLiteral("Datum:"), c.datum);
        row(QStringLiteral("Gezählt am:"), c.gespeichert.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        QString number = QString::number(c.nummer);
        // stateOf is given the whole book, because the state shown depends on the other closes as
        // well as on this one.
        const QString shownState = cashclose::stateOf(c, book.closes);
        if (!shownState.isEmpty())
            number += QStringLiteral(" (") + shownState + u')';
        row(QStringLiteral("Abschluss Nr.:"), number);
        // Only a correction, one with ersetzt above 0, has a reason to show.
        if (c.ersetzt > 0)
            row(QStringLiteral("Grund der Berichtigung:"), c.berichtigungsgrund);
        gap();
        row(QStringLiteral("Anfangsbestand:"), euroText(c.anfangsbestand));
        row(QStringLiteral("Einnahmen laut Kassenbuch:"), euroText(c.einnahmen));
        for (const cashclose::Ausgabe& a : c.ausgaben)
            row(QStringLiteral("Ausgabe: ") + a.text, euroText(-a.betrag));
        row(QStringLiteral("Soll-Bestand:"), euroText(c.soll()));
        gap();
        row(QStringLiteral("Zählung:"));
        // anzahl is indexed in step with Denominations, and a denomination counted zero times
        // still gets its line. For example, 3 of denomination d shows "3 ×" and "= " followed by
        // the text of 3·d.
        for (size_t i = 0; i < cashclose::Denominations.size(); ++i) {
            const qint64 d = cashclose::Denominations[i];
            if (frame.atPageEnd())
                frame.neue_seite();
            frame.cell(1.0, QStringLiteral("%1 ×").arg(c.anzahl[i]));
            frame.cell(2.5, cashclose::denominationText(d));
            frame.cell(Value, QStringLiteral("= ") + euroText(d * c.anzahl[i]));
            frame.ypos += Step;
        }
        row(QStringLiteral("Ist-Bestand (gezählt):"), euroText(c.ist()));
        const QString word = cashclose::differenceWord(c.differenz());
        // The word is added after a space only when differenceWord returns one.
        row(QStringLiteral("Differenz:"), euroText(c.differenz()) + (word.isEmpty() ? QString() : u' ' + word));
        if (!c.begruendung.isEmpty())
            row(QStringLiteral("Begründung:"), c.begruendung);
        gap();
        row(QStringLiteral("Entnahme (zur Bank):"), euroText(c.entnahme));
        row(QStringLiteral("Verbleibt in der Kasse:"), euroText(c.verbleibt()));
        gap();
        row(QStringLiteral("Gezählt von:"), c.gezaehltVon);
        row(QStringLiteral("Zweiter Zähler:"), c.zweiterZaehler.isEmpty() ? QStringLiteral("–") : c.zweiterZaehler);
        // Room to sign: the lines and their captions stay on one page.
        frame.ypos += 1.2;
        // The two lines, their captions and the checksum row together need 3·Step. If they would
        // not fit, they all move to the next page together, so the captions are never separated
        // from their lines.
        if (frame.atPageEndAfter(3 * Step))
            frame.neue_seite();
        frame.cell(0.5, QString(30, u'_'));
        frame.cell(10.0, QString(30, u'_'));
        frame.ypos += Step;
        frame.cell(0.5, QStringLiteral("Unterschrift Kassierer"));
        frame.cell(10.0, QStringLiteral("Unterschrift zweiter Zähler"));
        frame.ypos += 2 * Step;
        // Only the first 16 characters of the hash are printed.
        frame.cell(0.5, QStringLiteral("Prüfsumme: ") + QString::fromLatin1(c.hash.left(16)));
    });
    p(50050, [&] { frame.bericht_abschluss(); });
}

namespace {

// The evening's date as entered, else the day the close was saved.
QDate dayOf(const cashclose::Kassenabschluss& c)
{
    // A date not in exactly dd.MM.yyyy form, such as "1.3.2024" without leading zeros, fails to
    // parse, and the day the close was saved is used instead.
    const QDate d = QDate::fromString(c.datum, QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? d : c.gespeichert.date();
}

} // namespace

void ausgabe_kassenbuch(ReportHost& host, store::ProgramState& state)
{
    faultdesk::Procedure p(QStringLiteral("vorschau"), QStringLiteral("ausgabe_kassenbuch"),
                           QStringLiteral("Private Sub ausgabe_kassenbuch()"));
    using cashclose::centsText;
    PageFrame frame(host);
    cashclose::CloseBook book;
    QList<const cashclose::Kassenabschluss*> listed;
    // An empty year counts as "Alle".
    const bool all = state.ausgabe_jahr == QStringLiteral("Alle") || state.ausgabe_jahr.isEmpty();
    p(50010, [&] {
        book = cashclose::readCloses(state.dataFile(QString::fromLatin1(cashclose::FileName)));
        for (const cashclose::Kassenabschluss& c : book.closes)
            if (all || QString::number(dayOf(c).year()) == state.ausgabe_jahr)
                listed << &c;
        // The sort is by day, then by number, and stable_sort keeps the file order when both are
        // equal. The pointers point into book.closes, which stays untouched from here on.
        std::stable_sort(listed.begin(), listed.end(), [](const auto* a, const auto* b) {
            return std::pair(dayOf(*a), a->nummer) < std::pair(dayOf(*b), b->nummer);
        });
    });
    p(50020, [&] { frame.start(QStringLiteral("Kassenbuch")); });
    p(50030, [&] {
        frame.seitenkopf(all ? QStringLiteral("Kassenbuch") : QStringLiteral("Kassenbuch ") + state.ausgabe_jahr, true,
                         {{QStringLiteral("Datum"), 0.5},
                          {QStringLiteral("Schießabend"), 2.6},
                          {QStringLiteral("Anfang"), 7.2},
                          {QStringLiteral("Einnahmen"), 9.0},
                          {QStringLiteral("Ausgaben"), 11.1},
                          {QStringLiteral("Entnahme"), 13.0},
                          {QStringLiteral("Differenz"), 14.9},
                          {QStringLiteral("Endbestand"), 16.8}});
    });
    // These are the running sums of the non-replaced closes, kept as qint64 amounts in the unit
    // that centsText formats.
    qint64 einnahmen = 0, ausgaben = 0, entnahme = 0, differenz = 0;
    p(50040, [&] {
        for (const cashclose::Kassenabschluss* c : listed) {
            // A value other than 0 means that another close replaces this one.
            const int by = cashclose::replacedBy(c->nummer, book.closes);
            QString evening = QStringLiteral("%1 %2").arg(c->nummer).arg(c->bezeichnung);
            frame.cell(0.5, c->datum);
            // A replaced close's name is cut to 16 characters, and " (ersetzt)" adds 10 more. That
            // makes 26 characters, the same width an ordinary name gets.
            frame.cell(2.6, evening.left(by ? 16 : 26) + (by ? QStringLiteral(" (ersetzt)") : QString()));
            frame.cell(7.2, centsText(c->anfangsbestand));
            frame.cell(9.0, centsText(c->einnahmen));
            frame.cell(11.1, centsText(c->ausgabenSumme()));
            frame.cell(13.0, centsText(c->entnahme));
            frame.cell(14.9, centsText(c->differenz()));
            frame.cell(16.8, centsText(c->verbleibt()));
            // A replaced count stays listed; only its correction counts.
            if (!by) {
                einnahmen += c->einnahmen;
                ausgaben += c->ausgabenSumme();
                entnahme += c->entnahme;
                differenz += c->differenz();
            }
            frame.ypos += 0.6;
            if (frame.atPageEnd())
                frame.neue_seite();
        }
    });
    // Only the flow columns are summed. Anfang and Endbestand get no total.
    p(50050, [&] {
        frame.ypos += 0.4;
        frame.cell(0.5, QStringLiteral("Summe:"));
        // This count includes the replaced closes that the sums leave out. For example, 5 listed
        // closes with one replaced shows "5 Abschlüsse" next to the sums of only 4.
        frame.cell(2.6, QStringLiteral("%1 Abschlüsse").arg(listed.size()));
        frame.cell(9.0, centsText(einnahmen));
        frame.cell(11.1, centsText(ausgaben));
        frame.cell(13.0, centsText(entnahme));
        frame.cell(14.9, centsText(differenz));
        frame.ypos += 0.6;
        frame.cell(0.5, QStringLiteral("Beträge in Euro; ersetzte Abschlüsse sind nicht mitgezählt."));
    });
    p(50060, [&] { frame.bericht_abschluss(); });
}

} // namespace reports
