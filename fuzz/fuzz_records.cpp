// The record decoders: any bytes, of any length, as every record type, and
// the record file reading them from disk.
#include "fuzzfile.h"
#include "recordfile.h"
#include "records.h"
#include "runtimeerror.h"

namespace {

template <class R>
void decodeAll(const char* data, qsizetype size)
{
    // Offsets step one record at a time while at <= size, so the last decode gets the remainder.
    // For example, size 10 with Length 4 decodes 10, 6 and 2 bytes, and a size that is a multiple
    // of Length ends with 0 bytes.
    for (qsizetype at = 0; at <= size; at += R::Length) {
        const R r = R::decode(data + at, size - at);
        // Any record that re-encodes to other than Length bytes aborts the run, which the fuzzer
        // reports for this input.
        if (r.encode().size() != R::Length)
            abort();
    }
    // Short and empty pieces as well.
    R::decode(data, size < R::Length ? size : R::Length - 1);
}

template <class R>
void readFile(const QString& path)
{
    store::RecordFile file;
    try {
        file.open(path, R::Length);
        // The index runs to count()+1, one past the last record; a RuntimeError there or earlier
        // ends the loop without a report.
        for (int64_t i = 1; i <= file.count() + 1; ++i)
            R::decode(file.readBytes(i));
    } catch (const platform::RuntimeError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const char* data = reinterpret_cast<const char*>(bytes);
    const qsizetype n = qsizetype(size);
    decodeAll<store::Schiessabend>(data, n);
    decodeAll<store::Mitglied>(data, n);
    decodeAll<store::Scheibe>(data, n);
    decodeAll<store::Veranstaltung>(data, n);
    decodeAll<store::Teilnehmer>(data, n);
    decodeAll<store::Favorit>(data, n);
    decodeAll<store::Startnummer>(data, n);
    try {
        store::Favorit::decode(data, n).number();
    } catch (const platform::RuntimeError&) {
    }
    // The same bytes are written as a file and read with each type's own record length.
    const QString path = fuzz::writeInput("records.dat", bytes, size);
    readFile<store::Teilnehmer>(path);
    readFile<store::Mitglied>(path);
    return 0;
}
