// "config.ini": every key of section "Global" read as the start-up reads it,
// text keys as they are and number keys through the leading-number parser.
#include "fuzzfile.h"
#include "inifile.h"
#include "numbers.h"
#include "runtimeerror.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput("config.ini", data, size);
    for (const QString& key : store::settingsKeys()) {
        const QString value = platform::GetINIString(path, QStringLiteral("Global"), key);
        if (value.size() > 254)
            abort();
        try {
            platform::toInt16(platform::leadingNumber(value));
        } catch (const platform::RuntimeError&) {
        }
    }
    // A section or key name taken from the input itself.
    const QString probe = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size < 16 ? size : 16));
    platform::GetINIString(path, probe, probe, QStringLiteral("x"));
    return 0;
}
