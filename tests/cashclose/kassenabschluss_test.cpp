/*
 * Tests the counting rules of a Kassenabschluss. soll is the opening balance plus takings minus
 * spendings, ist is the counted total over the 15 denomination counts, and differenz is ist minus
 * soll, with differenceWord naming its sign. problemsOf lists the messages that block saving.
 * openingBalance, stateOf and currentCloseOf follow the corrections among several closes.
 */
#include "kassenabschluss.h"

#include <gtest/gtest.h>

using namespace cashclose;

namespace {

// Counts in the order of the denominations: 500 € down to 1 cent.
Kassenabschluss counted(qint64 anfang, qint64 einnahmen, QList<Ausgabe> ausgaben, std::array<int, 15> anzahl)
{
    Kassenabschluss c;
    c.anfangsbestand = anfang;
    c.einnahmen = einnahmen;
    c.ausgaben = ausgaben;
    c.anzahl = anzahl;
    c.gezaehltVon = QStringLiteral("Erika Muster");
    return c;
}

} // namespace

// First case: 5000 + 13750 − 1299 = 17451 expected. Counted: 100 + 50 + 20 €, four 1 €, one 0,50 €
// and one 0,01 €, which is also 17451.
TEST(Kassenabschluss, SumsAndDifference)
{
    const struct {
        Kassenabschluss close;
        qint64 soll, ist, differenz;
        const char* word;
    } cases[] = {
        // 50 € change, 137,50 € takings, one 12,99 € spending; counted exactly.
        {counted(5000, 13750, {{QStringLiteral("Kaffee"), 1299}}, {0, 0, 1, 1, 1, 0, 0, 0, 4, 1, 0, 0, 0, 0, 1}),
         17451, 17451, 0, ""},
        // One of every kind: 888,88 €.
        {counted(0, 0, {}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), 0, 88888, 88888, "Überschuss"},
        // Three cents short.
        {counted(2000, 1250, {}, {0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 2, 0, 1, 0, 0}), 3250, 3245, -5, "Fehlbetrag"},
        // Spendings beyond the takings: the box should hold less than at the start.
        {counted(10000, 500, {{QStringLiteral("Scheiben"), 4000}, {QStringLiteral("Porto"), 85}},
                 {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}),
         6415, 5500, -915, "Fehlbetrag"},
        // Nothing at all.
        {counted(0, 0, {}, {}), 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.close.soll(), c.soll);
        EXPECT_EQ(c.close.ist(), c.ist);
        EXPECT_EQ(c.close.differenz(), c.differenz);
        EXPECT_EQ(differenceWord(c.close.differenz()), QString::fromUtf8(c.word));
    }
}

TEST(Kassenabschluss, DenominationNames)
{
    QStringList names;
    for (qint64 d : Denominations)
        names << denominationText(d);
    EXPECT_EQ(names.join(u'|'), QStringLiteral("500 €|200 €|100 €|50 €|20 €|10 €|5 €|2 €|1 €|0,50 €|0,20 €|"
                                               "0,10 €|0,05 €|0,02 €|0,01 €"));
}

TEST(Kassenabschluss, ChecksThatRefuseToSave)
{
    // The count of one 10 € note equals the opening 10,00 €, and all of it is taken out, so there
    // is no difference and nothing to report.
    Kassenabschluss good = counted(1000, 0, {}, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    good.entnahme = 1000;
    EXPECT_TRUE(problemsOf(good).isEmpty()) << problemsOf(good).join(u'\n').toStdString();

    const struct {
        std::function<void(Kassenabschluss&)> change;
        const char* message;
    } cases[] = {
        {[](Kassenabschluss& c) { c.gezaehltVon = QStringLiteral("  "); },
         "„Gezählt von“: Bitte den Namen dessen eintragen, der gezählt hat."},
        {[](Kassenabschluss& c) { c.anzahl[14] = 1; },
         "„Begründung“: Bei einer Differenz von 0,01 € ist eine Begründung nötig."},
        {[](Kassenabschluss& c) { c.einnahmen = 250; c.entnahme = 0; },
         "„Begründung“: Bei einer Differenz von -2,50 € ist eine Begründung nötig."},
        {[](Kassenabschluss& c) { c.entnahme = 1001; },
         "„Entnahme (zur Bank)“: Es kann nicht mehr entnommen werden, als gezählt wurde (10,00 €)."},
        {[](Kassenabschluss& c) { c.entnahme = -1; }, "„Entnahme (zur Bank)“: Der Betrag darf nicht negativ sein."},
        {[](Kassenabschluss& c) { c.anfangsbestand = -1; c.begruendung = QStringLiteral("x"); },
         "„Anfangsbestand“: Der Betrag darf nicht negativ sein."},
        {[](Kassenabschluss& c) { c.ausgaben = {{QString(), 100}}; c.begruendung = QStringLiteral("x"); },
         "„Ausgaben aus der Kasse“, Zeile 1: Bitte angeben, wofür das Geld ausgegeben wurde."},
        {[](Kassenabschluss& c) { c.ausgaben = {{QStringLiteral("Kaffee"), 0}}; },
         "„Ausgaben aus der Kasse“, Zeile 1: Der Betrag muss größer als 0,00 € sein."},
        {[](Kassenabschluss& c) { c.anzahl[9] = -2; c.begruendung = QStringLiteral("x"); c.entnahme = 0; },
         "„Anzahl 0,50 €“: Die Anzahl darf nicht negativ sein."},
        {[](Kassenabschluss& c) { c.zweiterZaehler = QStringLiteral("erika muster "); },
         "„Zweiter Zähler“: Der zweite Zähler muss ein anderer sein als der erste."},
        {[](Kassenabschluss& c) { c.ersetzt = 3; },
         "„Grund der Berichtigung“: Bitte angeben, warum Abschluss Nr. 3 berichtigt wird."},
    };
    // Each change yields exactly one message. Cases that would also cause a difference set a
    // begruendung. For example, two −0,50 € pieces lower the count to 9,00 €, so entnahme is
    // cleared to stop a second message about taking out more than was counted.
    for (const auto& c : cases) {
        Kassenabschluss close = good;
        c.change(close);
        EXPECT_EQ(problemsOf(close), QStringList{QString::fromUtf8(c.message)});
    }
}

TEST(Kassenabschluss, CorrectionsAndTheNextEveningsChange)
{
    QList<Kassenabschluss> all;
    // Each close holds only verbleibt cents in its count; all other fields stay at their defaults.
    const auto add = [&all](int nummer, int abend, int ersetzt, qint64 verbleibt) {
        Kassenabschluss c;
        c.nummer = nummer;
        c.abend = abend;
        c.ersetzt = ersetzt;
        c.anzahl[14] = int(verbleibt);
        all << c;
    };
    EXPECT_EQ(openingBalance(all), 0);
    add(1, 1, 0, 100);
    add(2, 2, 0, 200);
    add(3, 2, 2, 300); // corrects the second evening's count
    // Nr. 3 replaces Nr. 2, the latest evening's count, so the next evening opens with its 300.
    EXPECT_EQ(openingBalance(all), 300);
    // A correction of an earlier evening's count is not the box's latest state.
    add(4, 1, 1, 150);
    EXPECT_EQ(openingBalance(all), 300);
    EXPECT_EQ(stateOf(all[1], all), QStringLiteral("ersetzt durch Nr. 3"));
    EXPECT_EQ(stateOf(all[2], all), QStringLiteral("berichtigt Nr. 2"));
    EXPECT_EQ(stateOf(all[0], all), QStringLiteral("ersetzt durch Nr. 4"));
    EXPECT_EQ(currentCloseOf(2, all)->nummer, 3);
    EXPECT_EQ(currentCloseOf(1, all)->nummer, 4);
    // Evenings 1 and 2 resolve to the closes that replaced their first counts, and 5 has no close
    // at all.
    EXPECT_EQ(currentCloseOf(5, all), nullptr);
}
