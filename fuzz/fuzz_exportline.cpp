// The member export file: the line reader, the member-line test and the
// field parser, as the import uses them on every line.
#include "fuzzfile.h"
#include "memberimport.h"
#include "runtimeerror.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput("TXT055.DAT", data, size);
    masterdata::LineReader reader;
    try {
        reader.open(path);
    } catch (const platform::RuntimeError&) {
        return 0;
    }
    QString line;
    bool first = true;
    while (reader.next(line)) {
        if (reader.lineHadNul() || !masterdata::isMemberLine(line))
            continue;
        const QStringList fields = line.split(QLatin1Char(';'));
        for (bool withStartNumber : {first, !first}) {
            try {
                masterdata::memberFromFields(fields, withStartNumber).encode();
            } catch (const platform::RuntimeError&) {
                // A bad line goes to the error dialog in the program.
            }
        }
        masterdata::birthdayFromYymmdd(fields.value(6), 2026);
        first = false;
    }
    return 0;
}
