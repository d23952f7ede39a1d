#pragma once
#include "recordfile.h"
#include "records.h"

#include <QString>
#include <array>
#include <cstdint>
#include <type_traits>

// The program's shared state: the values fixed at start-up, the record counts,
// the settings mirrored from "config.ini", the shared globals that are not
// stored, the seven open record files and the current record of each type.
// There is one, ProgramState::instance(); every window works on it.
//
// Record access by type:
//     auto& s = store::ProgramState::instance();
//     const store::Teilnehmer& t = s.read<store::Teilnehmer>(i);  // becomes the current one
//     s.records.teilnehmer.serien = 3;                             // fill the current record ...
//     int64_t n = s.append(s.records.teilnehmer);                  // ... count + 1, write under it
//     s.write(s.akt_abend, abend);                                 // overwrite in place
// All of them raise platform::RuntimeError; call them inside a procedure's statement.
namespace store {

class ProgramState {
public:
    static ProgramState& instance();

    ProgramState();
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // Fixed at start-up.
    QString datenpfad;                 // the data directory, ending in the separator
    QString inidatei;                  // datenpfad + "config.ini"
    float seitenhoehe_cm = 29.0f;
    float seitenbreite_cm = 21.0f;

    // Record counts, computed when the files are opened; appending adds 1.
    float anzahl_abende = 0.0f;
    float anzahl_mitglieder = 0.0f;
    float anzahl_scheiben = 0.0f;
    int16_t anzahl_teilnehmer = 0;
    int16_t anzahl_favoriten = 0;
    int16_t anzahl_startnr = 0;
    int16_t anzahl_veranstaltungen = 0;

    // Settings ("config.ini", section "Global").
    QString ausgabe_jahr;              // "Ausgabe Schießabend Jahr:"
    QString ausgabe_welcher;           // "Ausgabe Schießabend welcher:"
    QString ausgabe_veranst;           // "Ausgabe Schießabend Veranst:"
    QString importdatei;               // "Pfad TXT055"
    int16_t akt_abend = 0;             // "akt.Schießabend"
    int16_t akt_serie = 0;             // "akt.Serie"
    int16_t max_startnr = 0;           // "max_startnr"
    int16_t akt_veranstaltung = 0;     // "akt_veranstaltung"
    int16_t letzte_ausgabe = 0;        // "letzte Ausgabe"
    int16_t ausgabe_tln = 0;           // "Ausgabe Schießabend TLN"
    int16_t ausgabe_serientyp = 0;     // "Ausgabe Schießabend Serientyp"
    int16_t ausgabe_mitgliederliste = 0; // "Ausgabe Mitgliederliste"
    // Elements 1 ("Ausgabe1") and 2 ("Ausgabe2"); element 0 is unused.
    std::array<int16_t, 3> ausgabe_optionen{};

    // Shared, not stored.
    float druckerindex = 0.0f;         // 1-based printer chosen; 0 = current printer
    // The chosen printer's name, kept beside druckerindex so that a change of
    // the system's list never turns the choice into another printer
    // (printerchoice.h). Empty: the system's default printer.
    QString printerName;
    float kopien = 1.0f;
    QString letzte_bezeichnung;
    QString letztes_datum;
    // The cash close a "Kassenbericht" shows (its running number); not stored.
    int kassenabschluss = 0;

    // The open record files.
    struct Files {
        RecordFile kassenbuch;         // "Kassenbuch.dat"
        RecordFile mitglieder;         // "mitglieder.dat"
        RecordFile scheiben;           // "scheiben.dat"
        RecordFile teilnehmer;         // "teilnehmer.dat"
        RecordFile favoriten;          // "favoriten.dat"
        RecordFile startnr;            // "startnr.dat"
        RecordFile veranstaltung;      // "veranstaltung.dat"
    } files;

    // The current record of each type.
    struct Records {
        Schiessabend schiessabend;
        Mitglied mitglied;
        Scheibe scheibe;
        Teilnehmer teilnehmer;
        Favorit favorit;
        Startnummer startnummer;
        Veranstaltung veranstaltung;
    } records;

    // --- Record access -----------------------------------------------------

    template <class R> RecordFile& fileOf();
    template <class R> R& currentOf();

    // Opens the type's file in datenpfad (created empty when missing).
    template <class R> void open() { openFile(fileOf<R>(), R::FileName, R::Length); }
    // Sets the type's count global from its file (error 6 when a 16-bit count overflows).
    template <class R> void recount();
    // Opens and counts all seven files in start-up order, for callers that
    // need no statement of their own per file (tools, tests, benchmarks).
    void openAll();
    // The type's count global as a number.
    template <class R> int64_t countOf() const;

    // Reads record `number`; it becomes the current record of its type.
    template <class R> const R& read(int64_t number)
    {
        R& current = currentOf<R>();
        fileOf<R>().read(number, current);
        return current;
    }
    // Writes `record` under `number`; it becomes the current record of its type.
    template <class R> void write(int64_t number, const R& record)
    {
        fileOf<R>().write(number, record);
        R& current = currentOf<R>();
        if (&current != &record)
            current = record;
    }
    // Adds 1 to the type's count and writes `record` under the new count,
    // which it returns. The count only moves once the record is written, so a
    // failed write can be repeated. Error 6 when a 16-bit count is full.
    template <class R> int64_t append(const R& record);

    // Syncs every open record file to disk, before "config.ini" is replaced at
    // the end: the settings must never name records the disk does not hold.
    // Raises the first failure once every file was tried.
    void syncFiles();
    // Closes every record file (end of the program). Raises the first failure
    // of a close (see RecordFile::close) once all of them are closed.
    void closeFiles();
    // The same without a word (tests, a restart).
    void closeFilesQuietly() noexcept;
    // Back to the values of a fresh start, files closed (for tests and restarts).
    void reset();

    // The path of a file in the data directory.
    QString dataFile(const QString& name) const { return datenpfad + name; }

    // Module-level state of the settings routines: the section and key they work on.
    QString iniSection;
    QString iniKey;

private:
    void openFile(RecordFile& file, const char* name, int length);
};

// Adds 1 to a count as its type allows: error 6 past 32767 for a 16-bit count.
void addOne(int16_t& count);
void addOne(float& count);
// A count read from a file into a 16-bit global: error 6 past 32767.
int16_t toCount16(int64_t count);

template <class R>
RecordFile& ProgramState::fileOf()
{
    if constexpr (std::is_same_v<R, Schiessabend>) return files.kassenbuch;
    else if constexpr (std::is_same_v<R, Mitglied>) return files.mitglieder;
    else if constexpr (std::is_same_v<R, Scheibe>) return files.scheiben;
    else if constexpr (std::is_same_v<R, Teilnehmer>) return files.teilnehmer;
    else if constexpr (std::is_same_v<R, Favorit>) return files.favoriten;
    else if constexpr (std::is_same_v<R, Startnummer>) return files.startnr;
    else {
        static_assert(std::is_same_v<R, Veranstaltung>, "not a record type");
        return files.veranstaltung;
    }
}

template <class R>
R& ProgramState::currentOf()
{
    if constexpr (std::is_same_v<R, Schiessabend>) return records.schiessabend;
    else if constexpr (std::is_same_v<R, Mitglied>) return records.mitglied;
    else if constexpr (std::is_same_v<R, Scheibe>) return records.scheibe;
    else if constexpr (std::is_same_v<R, Teilnehmer>) return records.teilnehmer;
    else if constexpr (std::is_same_v<R, Favorit>) return records.favorit;
    else if constexpr (std::is_same_v<R, Startnummer>) return records.startnummer;
    else {
        static_assert(std::is_same_v<R, Veranstaltung>, "not a record type");
        return records.veranstaltung;
    }
}

template <class R>
int64_t ProgramState::countOf() const
{
    if constexpr (std::is_same_v<R, Schiessabend>) return int64_t(anzahl_abende);
    else if constexpr (std::is_same_v<R, Mitglied>) return int64_t(anzahl_mitglieder);
    else if constexpr (std::is_same_v<R, Scheibe>) return int64_t(anzahl_scheiben);
    else if constexpr (std::is_same_v<R, Teilnehmer>) return anzahl_teilnehmer;
    else if constexpr (std::is_same_v<R, Favorit>) return anzahl_favoriten;
    else if constexpr (std::is_same_v<R, Startnummer>) return anzahl_startnr;
    else {
        static_assert(std::is_same_v<R, Veranstaltung>, "not a record type");
        return anzahl_veranstaltungen;
    }
}

template <class R>
void ProgramState::recount()
{
    const int64_t n = fileOf<R>().count();
    if constexpr (std::is_same_v<R, Schiessabend>) anzahl_abende = float(n);
    else if constexpr (std::is_same_v<R, Mitglied>) anzahl_mitglieder = float(n);
    else if constexpr (std::is_same_v<R, Scheibe>) anzahl_scheiben = float(n);
    else if constexpr (std::is_same_v<R, Teilnehmer>) anzahl_teilnehmer = toCount16(n);
    else if constexpr (std::is_same_v<R, Favorit>) anzahl_favoriten = toCount16(n);
    else if constexpr (std::is_same_v<R, Startnummer>) anzahl_startnr = toCount16(n);
    else {
        static_assert(std::is_same_v<R, Veranstaltung>, "not a record type");
        anzahl_veranstaltungen = toCount16(n);
    }
}

template <class R>
int64_t ProgramState::append(const R& record)
{
    auto next = [](auto count) {
        auto c = count;
        addOne(c);
        return c;
    };
    int64_t number;
    if constexpr (std::is_same_v<R, Schiessabend>) {
        const float c = next(anzahl_abende);
        write<R>(int64_t(c), record);
        anzahl_abende = c;
        number = int64_t(c);
    } else if constexpr (std::is_same_v<R, Mitglied>) {
        const float c = next(anzahl_mitglieder);
        write<R>(int64_t(c), record);
        anzahl_mitglieder = c;
        number = int64_t(c);
    } else if constexpr (std::is_same_v<R, Scheibe>) {
        const float c = next(anzahl_scheiben);
        write<R>(int64_t(c), record);
        anzahl_scheiben = c;
        number = int64_t(c);
    } else {
        int16_t* count;
        if constexpr (std::is_same_v<R, Teilnehmer>) count = &anzahl_teilnehmer;
        else if constexpr (std::is_same_v<R, Favorit>) count = &anzahl_favoriten;
        else if constexpr (std::is_same_v<R, Startnummer>) count = &anzahl_startnr;
        else count = &anzahl_veranstaltungen;
        const int16_t c = next(*count);
        write<R>(c, record);
        *count = c;
        number = c;
    }
    return number;
}

} // namespace store
