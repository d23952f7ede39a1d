#include "programstate.h"

#include "runtimeerror.h"

#include <optional>

namespace store {

ProgramState& ProgramState::instance()
{
    static ProgramState state;
    return state;
}

ProgramState::ProgramState() = default;

void ProgramState::openFile(RecordFile& file, const char* name, int length)
{
    // A handle still open here names a file just replaced by its rebuilt copy
    // (favourites, import): what it wrote is in the new file.
    file.closeQuietly();
    file.open(dataFile(QString::fromLatin1(name)), length);
    // A purchase or an evening's totals must survive a power cut, and so must
    // the event and the target type it refers to.
    file.setDurable(&file == &files.kassenbuch || &file == &files.teilnehmer || &file == &files.veranstaltung
                    || &file == &files.scheiben);
}

void ProgramState::syncFiles()
{
    // Every open file is synced; the first failure is raised after the last.
    std::optional<platform::RuntimeError> failure;
    for (RecordFile* file : {&files.kassenbuch, &files.mitglieder, &files.scheiben, &files.teilnehmer,
                             &files.favoriten, &files.startnr, &files.veranstaltung}) {
        if (!file->isOpen())
            continue;
        try {
            file->sync();
        } catch (const platform::RuntimeError& error) {
            if (!failure)
                failure = error;
        }
    }
    if (failure)
        throw *failure;
}

void ProgramState::closeFiles()
{
    // Every file is closed; the first failure is raised after the last.
    std::optional<platform::RuntimeError> failure;
    for (RecordFile* file : {&files.kassenbuch, &files.mitglieder, &files.scheiben, &files.teilnehmer,
                             &files.favoriten, &files.startnr, &files.veranstaltung}) {
        try {
            file->close();
        } catch (const platform::RuntimeError& error) {
            if (!failure)
                failure = error;
        }
    }
    if (failure)
        throw *failure;
}

void ProgramState::closeFilesQuietly() noexcept
{
    for (RecordFile* file : {&files.kassenbuch, &files.mitglieder, &files.scheiben, &files.teilnehmer,
                             &files.favoriten, &files.startnr, &files.veranstaltung})
        file->closeQuietly();
}

void ProgramState::reset()
{
    closeFilesQuietly();
    datenpfad.clear();
    inidatei.clear();
    seitenhoehe_cm = 29.0f;
    seitenbreite_cm = 21.0f;
    anzahl_abende = anzahl_mitglieder = anzahl_scheiben = 0.0f;
    anzahl_teilnehmer = anzahl_favoriten = anzahl_startnr = anzahl_veranstaltungen = 0;
    ausgabe_jahr.clear();
    ausgabe_welcher.clear();
    ausgabe_veranst.clear();
    importdatei.clear();
    akt_abend = akt_serie = max_startnr = akt_veranstaltung = letzte_ausgabe = 0;
    ausgabe_tln = ausgabe_serientyp = ausgabe_mitgliederliste = 0;
    ausgabe_optionen = {};
    druckerindex = 0.0f;
    printerName.clear();
    kopien = 1.0f;
    letzte_bezeichnung.clear();
    letztes_datum.clear();
    kassenabschluss = 0;
    records = Records{};
    iniSection.clear();
    iniKey.clear();
}

void addOne(int16_t& count)
{
    if (count == INT16_MAX)
        platform::raiseError(platform::ErrOverflow);
    ++count;
}

void addOne(float& count)
{
    count += 1.0f;
}

int16_t toCount16(int64_t count)
{
    if (count > INT16_MAX)
        platform::raiseError(platform::ErrOverflow);
    return int16_t(count);
}

void ProgramState::openAll()
{
    open<Schiessabend>();
    recount<Schiessabend>();
    open<Mitglied>();
    recount<Mitglied>();
    open<Scheibe>();
    recount<Scheibe>();
    open<Teilnehmer>();
    recount<Teilnehmer>();
    open<Favorit>();
    recount<Favorit>();
    open<Startnummer>();
    recount<Startnummer>();
    open<Veranstaltung>();
    recount<Veranstaltung>();
}

} // namespace store
