#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// One count of the cash box at an evening's end. A saved close is never
// changed: a correction is a new close naming the one it replaces.
namespace cashclose {

// The counted notes and coins, largest first, in cents.
constexpr std::array<qint64, 15> Denominations = {50000, 20000, 10000, 5000, 2000, 1000, 500, 200,
                                                  100,   50,    20,    10,   5,    2,    1};

// "500 €", "2 €", "0,50 €", "0,01 €" as the count's rows name them.
QString denominationText(qint64 cents);

struct Ausgabe {
    QString text;
    qint64 betrag = 0;
    bool operator==(const Ausgabe&) const = default;
};

struct Kassenabschluss {
    int nummer = 0;             // running number, from 1
    QDateTime gespeichert;      // when it was saved (local time, seconds)
    int abend = 0;              // the evening's record number in Kassenbuch.dat
    QString bezeichnung;        // the evening's name, date and event at the time of the count
    QString datum;
    QString veranstaltung;
    int buchungen = 0;          // the evening's purchase lines at the time of the count
    qint64 anfangsbestand = 0;
    qint64 einnahmen = 0;
    QList<Ausgabe> ausgaben;
    std::array<int, Denominations.size()> anzahl{};
    qint64 entnahme = 0;
    QString begruendung;
    QString gezaehltVon;
    QString zweiterZaehler;
    int ersetzt = 0;            // the close this one corrects, 0 for none
    QString berichtigungsgrund; // why it was corrected
    QByteArray hash;            // SHA-256 in lower-case hex, set when saved

    qint64 ausgabenSumme() const;
    qint64 soll() const { return anfangsbestand + einnahmen - ausgabenSumme(); }
    qint64 ist() const;
    qint64 differenz() const { return ist() - soll(); }
    qint64 verbleibt() const { return ist() - entnahme; }

    bool operator==(const Kassenabschluss&) const = default;
};

// What stops a close from being saved, each naming its field in German; empty
// when it may be saved.
QStringList problemsOf(const Kassenabschluss& close);

// "Fehlbetrag" for a negative difference, "Überschuss" for a positive one,
// empty for none.
QString differenceWord(qint64 differenz);

// The state of each close of a list: "ersetzt durch Nr. 4", "berichtigt Nr. 3"
// or empty.
QString stateOf(const Kassenabschluss& close, const QList<Kassenabschluss>& all);
// The number of the close that replaces `nummer`, 0 when none does.
int replacedBy(int nummer, const QList<Kassenabschluss>& all);

// What stays in the box for the next evening: "Verbleibt in der Kasse" of
// the latest close that is not replaced, else 0.
qint64 openingBalance(const QList<Kassenabschluss>& all);

// The evening's valid close (the latest not replaced), or nullptr.
const Kassenabschluss* currentCloseOf(int abend, const QList<Kassenabschluss>& all);

} // namespace cashclose
