/*
 * Maps each report kind number to the generator that draws it and to the name its print job
 * carries. Both switches cover the same eight kinds, 1 to 5 and 10 to 12.
 */
#include "reportkinds.h"

#include "abrechnung.h"
#include "kassenbericht.h"
#include "memberlist.h"
#include "overview.h"

namespace reports {

// Any other value, such as 0, 6 or 13, yields null, and runGenerator then calls nothing, so the
// pages stay as they were.
Generator generatorFor(int16_t letzte_ausgabe)
{
    switch (letzte_ausgabe) {
    case 1:
        return ausgabe_schießabend;
    case 2:
        return ausgabe_veranstaltung;
    case 3:
        return ausgabe_mitglieder;
    case 4:
        return ausgabe_teilnehmer;
    case 5:
        return ausgabe_alles;
    case 10:
        return ausgabe_abrechnung;
    case 11:
        return ausgabe_kassenbericht;
    case 12:
        return ausgabe_kassenbuch;
    default:
        return nullptr;
    }
}

// An unknown kind still gets a queue name, the plain "Zielkasse", so a job never goes out unnamed.
QString documentName(int16_t letzte_ausgabe)
{
    switch (letzte_ausgabe) {
    case 1:
        return QStringLiteral("Zielkasse - Schießabend");
    case 2:
        return QStringLiteral("Zielkasse - Veranstaltung");
    case 3:
        return QStringLiteral("Zielkasse - Mitgliederliste");
    case 4:
        return QStringLiteral("Zielkasse - Teilnehmerliste");
    case 5:
        return QStringLiteral("Zielkasse - Schießabende");
    case 10:
        return QStringLiteral("Zielkasse - Abrechnung Schießabend");
    case 11:
        return QStringLiteral("Zielkasse - Kassenbericht");
    case 12:
        return QStringLiteral("Zielkasse - Kassenbuch");
    default:
        return QStringLiteral("Zielkasse");
    }
}

} // namespace reports
