/*
 * Moves the program's settings between an INI file and fields of ProgramState, one key at a time.
 * ini_readwrite sets the section, then for each key in settingsKeys' order it stores the key name
 * in ProgramState::iniKey and calls rw_alpha or rw_num, which read or write whatever section and
 * key are current there. So both must be set before either routine is called. While ini_readwrite
 * writes (fk == 2), a function-local INIFileEdit collects the values and is saved once at the end.
 * Outside it, each write goes straight to the file named by inidatei.
 */
#include "settings.h"

#include "inifile.h"
#include "numbers.h"
#include "procedure.h"
#include "programstate.h"
#include "runtimeerror.h"
#include "safeio.h"

#include <QStringList>

#include <cerrno>
#include <optional>

namespace store {
namespace {

// While ini_readwrite writes, the keys are changed here and the file is
// replaced once at its end: a failure then leaves the old file whole.
std::optional<platform::INIFileEdit>& pendingEdit()
{
    // The edit lasts for the whole program. EditScope in ini_readwrite fills and empties it, so
    // writeCurrentKey sees an edit only during a writing pass.
    static std::optional<platform::INIFileEdit> edit;
    return edit;
}

// A settings file that cannot be written must not pass as saved.
void raiseWriteError(int error, const QString& file)
{
    // Only disk-full, quota and file-size errors are passed on with their own errno; every other
    // write error becomes the general path/file access error.
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        platform::raiseFileError(error, file);
    platform::raiseError(platform::ErrPathFileAccess);
}

// Writes value under ProgramState's current section and key: into the pending edit while one
// exists, otherwise directly into the file, raising an error when that fails.
void writeCurrentKey(const QString& value)
{
    const ProgramState& s = ProgramState::instance();
    // The optional tests true only between EditScope's emplace and reset.
    if (std::optional<platform::INIFileEdit>& edit = pendingEdit()) {
        edit->set(s.iniSection, s.iniKey, value);
        return;
    }
    if (!platform::SetINIString(s.inidatei, s.iniSection, s.iniKey, value))
        raiseWriteError(platform::lastINIWriteError(), s.inidatei);
}

// A line break in a value (a folder name may hold one) would start a line of
// its own in the file and could set another key: it is written as a blank.
QString oneLine(QString value)
{
    // Each break character becomes one blank, so "a\r\nb" becomes "a  b" with two blanks and keeps
    // its length.
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

QString readCurrentKey()
{
    const ProgramState& s = ProgramState::instance();
    // An empty QString is passed as the default value for the key.
    return platform::GetINIString(s.inidatei, s.iniSection, s.iniKey, QString());
}

} // namespace

// ini_readwrite picks keys by position (k[0] to k[13]), and each index is tied to one ProgramState
// field. Inserting a key in the middle would shift every later field onto the wrong key.
const QStringList& settingsKeys()
{
    static const QStringList keys = {
        QStringLiteral("Ausgabe Schießabend Jahr:"),
        QStringLiteral("Ausgabe Schießabend welcher:"),
        QStringLiteral("Ausgabe Schießabend Veranst:"),
        QStringLiteral("Pfad TXT055"),
        QStringLiteral("akt.Schießabend"),
        QStringLiteral("akt.Serie"),
        QStringLiteral("max_startnr"),
        QStringLiteral("akt_veranstaltung"),
        QStringLiteral("letzte Ausgabe"),
        QStringLiteral("Ausgabe Schießabend TLN"),
        QStringLiteral("Ausgabe Schießabend Serientyp"),
        QStringLiteral("Ausgabe Mitgliederliste"),
        QStringLiteral("Ausgabe1"),
        QStringLiteral("Ausgabe2"),
    };
    return keys;
}

// Only fk == 2 writes; any other value makes rw_alpha and rw_num read, overwriting the fields.
void ini_readwrite(int16_t fk)
{
    faultdesk::Procedure p(QStringLiteral("Module1"), QStringLiteral("ini_readwrite"),
                           QStringLiteral("Public Sub ini_readwrite(fk)"));
    p.param(QStringLiteral("fk"), fk);
    ProgramState& s = ProgramState::instance();
    const QStringList& k = settingsKeys();
    // Set before any key, because every rw_ call pairs s.iniSection with the key set just before
    // it.
    p(50010, [&] { s.iniSection = QStringLiteral("Global"); });
    // The destructor resets the pending edit on every way out of the function, an exception from a
    // step included, so later single-key writes go straight to the file again.
    struct EditScope {
        explicit EditScope(bool writing)
        {
            if (writing)
                pendingEdit().emplace(ProgramState::instance().inidatei);
        }
        ~EditScope() { pendingEdit().reset(); }
    } scope(fk == 2);
    p(50020, [&] { s.iniKey = k[0]; rw_alpha(s.ausgabe_jahr, fk); });
    p(50030, [&] { s.iniKey = k[1]; rw_alpha(s.ausgabe_welcher, fk); });
    p(50040, [&] { s.iniKey = k[2]; rw_alpha(s.ausgabe_veranst, fk); });
    p(50050, [&] { s.iniKey = k[3]; rw_alpha(s.importdatei, fk); });
    p(50060, [&] { s.iniKey = k[4]; rw_num(s.akt_abend, fk); });
    p(50070, [&] { s.iniKey = k[5]; rw_num(s.akt_serie, fk); });
    p(50080, [&] { s.iniKey = k[6]; rw_num(s.max_startnr, fk); });
    p(50090, [&] { s.iniKey = k[7]; rw_num(s.akt_veranstaltung, fk); });
    p(50100, [&] { s.iniKey = k[8]; rw_num(s.letzte_ausgabe, fk); });
    p(50110, [&] { s.iniKey = k[9]; rw_num(s.ausgabe_tln, fk); });
    p(50120, [&] { s.iniKey = k[10]; rw_num(s.ausgabe_serientyp, fk); });
    p(50130, [&] { s.iniKey = k[11]; rw_num(s.ausgabe_mitgliederliste, fk); });
    // The option array is used at indices 1 and 2, not 0.
    p(50140, [&] { s.iniKey = k[12]; rw_num(s.ausgabe_optionen[1], fk); });
    p(50150, [&] { s.iniKey = k[13]; rw_num(s.ausgabe_optionen[2], fk); });
    // One replace for all keys: one failure, and the file wholly old or wholly new.
    if (fk == 2) {
        p(50160, [&] {
            // save returns 0 on success, and any nonzero result is taken as the error code.
            if (const int error = pendingEdit()->save())
                raiseWriteError(error, s.inidatei);
        });
    }
}

void rw_alpha(QString& wert, int16_t fk)
{
    faultdesk::Procedure p(QStringLiteral("Module1"), QStringLiteral("rw_alpha"),
                           QStringLiteral("Public Sub rw_alpha(wert, fk)"));
    p.param(QStringLiteral("fk"), fk);
    p.param(QStringLiteral("wert"), wert);
    // Only fk == 2 writes; fk 0, 1 or any other value reads and overwrites wert.
    if (fk == 2)
        p(50010, [&] { writeCurrentKey(oneLine(wert)); });
    else
        p(50020, [&] { wert = readCurrentKey(); });
}

void rw_num(int16_t& wert, int16_t fk)
{
    faultdesk::Procedure p(QStringLiteral("Module1"), QStringLiteral("rw_num"),
                           QStringLiteral("Public Sub rw_num(wert, fk)"));
    p.param(QStringLiteral("fk"), fk);
    p.param(QStringLiteral("wert"), wert);
    if (fk == 2)
        p(50010, [&] { writeCurrentKey(QString::number(wert)); });
    else
        p(50020, [&] { wert = platform::toInt16(platform::leadingNumber(readCurrentKey())); });
}

} // namespace store
