#include "reportkinds.h"

#include "memberlist.h"
#include "overview.h"

namespace reports {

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
    default:
        // 10, the evening settlement, joins with its generator.
        return nullptr;
    }
}

} // namespace reports
