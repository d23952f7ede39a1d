/*
 * Computes a close's derived sums, checks a close before it is saved, and reads the correction
 * links between closes. A correction is a close whose ersetzt holds an earlier close's nummer.
 * replacedBy, stateOf, openingBalance and currentCloseOf all follow those links over the whole
 * list, so they expect each nummer to occur once and the list in file order, latest last.
 */
#include "kassenabschluss.h"

#include "money.h"

#include <QHash>
#include <QSet>

namespace cashclose {

QString denominationText(qint64 cents)
{
    // Whole euros of at least 1 € drop the cents: 500 gives "5 €" and 50000 gives "500 €". Amounts
    // below a euro, such as 50, go through euroText as "0,50 €".
    if (cents >= 100 && cents % 100 == 0)
        return QString::number(cents / 100) + QStringLiteral(" €");
    return euroText(cents);
}

qint64 Kassenabschluss::ausgabenSumme() const
{
    qint64 sum = 0;
    for (const Ausgabe& a : ausgaben)
        sum += a.betrag;
    return sum;
}

qint64 Kassenabschluss::ist() const
{
    qint64 sum = 0;
    // Each denomination's cents times its count, added up: 3 × 2000 plus 4 × 50 gives 6200 cents.
    for (size_t i = 0; i < Denominations.size(); ++i)
        sum += Denominations[i] * anzahl[i];
    return sum;
}

QStringList problemsOf(const Kassenabschluss& c)
{
    QStringList problems;
    if (c.anfangsbestand < 0)
        problems << QStringLiteral("„Anfangsbestand“: Der Betrag darf nicht negativ sein.");
    for (qsizetype i = 0; i < c.ausgaben.size(); ++i) {
        const Ausgabe& a = c.ausgaben[i];
        const QString row = QStringLiteral("„Ausgaben aus der Kasse“, Zeile %1: ").arg(i + 1);
        if (a.text.trimmed().isEmpty())
            problems << row + QStringLiteral("Bitte angeben, wofür das Geld ausgegeben wurde.");
        if (a.betrag <= 0)
            problems << row + QStringLiteral("Der Betrag muss größer als 0,00 € sein.");
    }
    // Only negative counts are refused; a count of zero for every denomination is allowed.
    for (size_t i = 0; i < Denominations.size(); ++i)
        if (c.anzahl[i] < 0)
            problems << QStringLiteral("„Anzahl %1“: Die Anzahl darf nicht negativ sein.")
                            .arg(denominationText(Denominations[i]));
    // differenz is ist minus soll, so both a shortage and a surplus need a reason.
    if (c.differenz() != 0 && c.begruendung.trimmed().isEmpty())
        problems << QStringLiteral("„Begründung“: Bei einer Differenz von %1 ist eine Begründung nötig.")
                        .arg(euroText(c.differenz()));
    if (c.gezaehltVon.trimmed().isEmpty())
        problems << QStringLiteral("„Gezählt von“: Bitte den Namen dessen eintragen, der gezählt hat.");
    // Both names are trimmed and compared without case, so "ab" and " AB " count as the same
    // counter. An empty second counter is allowed.
    if (!c.zweiterZaehler.trimmed().isEmpty()
        && c.zweiterZaehler.trimmed().compare(c.gezaehltVon.trimmed(), Qt::CaseInsensitive) == 0)
        problems << QStringLiteral("„Zweiter Zähler“: Der zweite Zähler muss ein anderer sein als der erste.");
    // A negative withdrawal is reported on its own. Only a withdrawal that is not negative is
    // compared with the counted amount.
    if (c.entnahme < 0)
        problems << QStringLiteral("„Entnahme (zur Bank)“: Der Betrag darf nicht negativ sein.");
    else if (c.entnahme > c.ist())
        problems << QStringLiteral("„Entnahme (zur Bank)“: Es kann nicht mehr entnommen werden, als gezählt "
                                   "wurde (%1).")
                        .arg(euroText(c.ist()));
    if (c.ersetzt > 0 && c.berichtigungsgrund.trimmed().isEmpty())
        problems << QStringLiteral("„Grund der Berichtigung“: Bitte angeben, warum Abschluss Nr. %1 berichtigt "
                                   "wird.")
                        .arg(c.ersetzt);
    return problems;
}

QString differenceWord(qint64 differenz)
{
    if (differenz < 0)
        return QStringLiteral("Fehlbetrag");
    if (differenz > 0)
        return QStringLiteral("Überschuss");
    return {};
}

int replacedBy(int nummer, const QList<Kassenabschluss>& all)
{
    // The first correction counts: a later one of the same close replaces
    // that correction's predecessor no more than once.
    for (const Kassenabschluss& c : all)
        if (c.ersetzt == nummer)
            return c.nummer;
    return 0;
}

QString stateOf(const Kassenabschluss& close, const QList<Kassenabschluss>& all)
{
    if (const int by = replacedBy(close.nummer, all))
        return QStringLiteral("ersetzt durch Nr. %1").arg(by);
    if (close.ersetzt > 0)
        return QStringLiteral("berichtigt Nr. %1").arg(close.ersetzt);
    return {};
}

namespace {

QSet<int> replacedNumbers(const QList<Kassenabschluss>& all)
{
    QSet<int> replaced;
    for (const Kassenabschluss& c : all)
        if (c.ersetzt > 0)
            replaced.insert(c.ersetzt);
    return replaced;
}

} // namespace

qint64 openingBalance(const QList<Kassenabschluss>& all)
{
    // The latest count takes its place in time from the first close of its
    // chain: a late correction of an older evening does not say what is in
    // the box today.
    QHash<int, const Kassenabschluss*> correctionOf;
    // Maps each replaced number to its first correction in list order. Later corrections of the
    // same number are ignored here, as in replacedBy.
    for (const Kassenabschluss& c : all)
        if (c.ersetzt > 0 && !correctionOf.contains(c.ersetzt))
            correctionOf.insert(c.ersetzt, &c);
    // Walks back to the latest close that is not a correction, then follows that close's
    // corrections forward. For example, with closes 1, 2 and 3, where 3 corrects 1, the loop skips
    // 3 and stops at 2. Close 2 has no correction, so its verbleibt is the result.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->ersetzt > 0)
            continue;
        const Kassenabschluss* latest = &*it;
        // The step limit ends the walk after at most as many steps as there are closes, even if
        // the links lead round in a loop.
        for (int steps = 0; correctionOf.contains(latest->nummer) && steps < all.size(); ++steps)
            latest = correctionOf.value(latest->nummer);
        return latest->verbleibt();
    }
    // Reached for an empty list, or when every close is a correction.
    return 0;
}

const Kassenabschluss* currentCloseOf(int abend, const QList<Kassenabschluss>& all)
{
    const QSet<int> replaced = replacedNumbers(all);
    // Searching from the end returns the evening's latest close whose number no other close names
    // in ersetzt.
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (it->abend == abend && !replaced.contains(it->nummer))
            return &*it;
    return nullptr;
}

} // namespace cashclose
