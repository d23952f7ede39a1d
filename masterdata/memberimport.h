#pragma once
#include "records.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QWidget;

namespace faultdesk {
class Procedure;
}
namespace store {
class ProgramState;
}

// The member import: "mitglieder.dat" is rebuilt from the club's member export
// file ("TXT055.DAT", fields separated by ";"), with start numbers from the
// file or from the start-number table "startnr.dat".
namespace masterdata {

// Full path of the export file chosen last (this run only).
QString& txt055pfad();

// The click of "Mitglieder importieren", run as the statements of the caller's
// procedure (Form1's Command4_Click): asks for the export file (start folder
// importdatei, else the home folder), refuses a cancel, an empty path, a missing
// file and a file that is not text with "Import abgebrochen. Keine Mitglieder
// eingelesen!", otherwise sets txt055pfad and importdatei and calls txt055import.
void importMembersClick(faultdesk::Procedure& p, store::ProgramState& state, QWidget* parent);

// Rebuilds "mitglieder.dat" (and "startnr.dat") from txt055pfad().
//
// All or nothing: the new files are built in memory and replace the old ones
// (each in a single rename) only when the whole export file was read and held
// at least one member; a stop between the two renames is made good at the
// next start (importrecovery.h). An import left or ended from the error dialog, a killed
// program, and a file without member lines keep both old files as they were
// (the last with "Import abgebrochen. Keine Mitglieder eingelesen!"); "next"
// skips just the bad line. After the import both files are open again.
void txt055import(store::ProgramState& state);

// Raises max_startnr to the highest start number in "startnr.dat" (never lowers
// it). The table is replaced at the end of every import, the setting only at an
// orderly end of the program: after a crash the setting may be older than the
// table, and the next import would hand out numbers that members already have.
// Run at start, once the settings are read and the files open.
void raiseMaxStartnrToTable(store::ProgramState& state);

// ---- the pieces, for tests and the benchmark ----------------------------------

// A member line: its characters 2 to 7 begin with a number greater than 0.
bool isMemberLine(const QString& line);

// YYMMDD -> DD.MM.CCYY. A two-digit year up to the current year's last two
// digits is of this century, a larger one of the last ("120101" gives
// 01.01.2012 in 2026, "650312" gives 12.03.1965).
QString birthdayFromYymmdd(const QString& field);
QString birthdayFromYymmdd(const QString& field, int currentYear);

// Where the import takes today's date from; an empty function restores the
// system clock. Tests set a fixed date so the century rule stays stable.
void setImportClock(std::function<QDate()> today);

// Fills a member from the fields of a member line; `withStartNumber` also reads
// field 2 as the start number. Error 9 with fewer than 15 fields, 13 for a start
// number or zusatzzahl that is not a number, 6 for a number out of range.
store::Mitglied memberFromFields(const QStringList& fields, bool withStartNumber);

// Reads a text file line by line; a line ends at CR LF, LF or CR, and its end is
// not part of the line. The bytes are Windows-1252.
class LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Error 53 for a missing file, 75 when it cannot be read.
    void open(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // False at the end of the file.
    bool next(QString& line);
    // True when the line just read held a NUL byte (not text).
    bool lineHadNul() const { return m_nul; }

private:
    bool fill();

    int m_fd = -1;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_nul = false;
};

// Does the file hold a NUL byte (binary data rather than text)? False when it
// cannot be read.
bool looksBinary(const QString& path);

// Writes `content` to `path` without a moment in which the file is torn or
// missing: the bytes go into a temporary file beside it ("mitglieder.dat" ->
// "mitglieder.neu"), are synced to disk, and that file is renamed over `path`.
// Raises platform::RuntimeError; on a failure the old file stays as it was.
void replaceFile(const QString& path, const QByteArray& content);
// The two halves: the complete temporary file (its path returned), and the rename.
QString writeTemporary(const QString& path, const QByteArray& content);
void renameOver(const QString& temporary, const QString& path);

} // namespace masterdata
