#include "memberimport.h"

#include "cp1252.h"
#include "faultdesk.h"
#include "filedialog.h"
#include "importrecovery.h"
#include "fileutil.h"
#include "messagebox.h"
#include "numbers.h"
#include "procedure.h"
#include "programstate.h"
#include "runtimeerror.h"
#include "safeio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringView>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace masterdata {
namespace {

const QString CancelText = QStringLiteral("Import abgebrochen. Keine Mitglieder eingelesen!");

constexpr qsizetype ReadBlock = 64 * 1024;
// A "line" of a file that is not text may have no line end at all.
constexpr qsizetype MaxLineBytes = 1024 * 1024;

[[noreturn]] void raiseFromErrno(int error, const QString& path = QStringLiteral("mitglieder.dat"))
{
    switch (error) {
    case ENOENT:
        platform::raiseError(platform::ErrFileNotFound);
    case ENOTDIR:
        platform::raiseError(platform::ErrPathNotFound);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        platform::raiseError(platform::ErrDiskFull, platform::diskFullText(path));
    case EACCES:
    case EPERM:
        platform::raiseError(platform::ErrPermissionDenied);
    case EIO:
        platform::raiseError(57);
    default:
        platform::raiseError(platform::ErrPathFileAccess);
    }
}

void syncFolderOf(const QString& path)
{
    platform::syncFolder(QFileInfo(path).absolutePath());
}

QString temporaryNameOf(const QString& path)
{
    if (path.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
        return path.left(path.size() - 4) + QStringLiteral(".neu");
    return path + QStringLiteral(".neu");
}

std::function<QDate()>& importClock()
{
    static std::function<QDate()> clock;
    return clock;
}

// platform::leadingNumber on a piece of a line: blanks, a sign, digits,
// a point and digits. Whole numbers of up to 15 digits are exact in a double
// and read here; anything else goes the library's way.
double leadingNumberOf(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    const qsizetype first = i;
    double value = 0;
    while (i < n && i - first < 16 && text[i] >= u'0' && text[i] <= u'9')
        value = value * 10 + (text[i++].unicode() - u'0');
    const qsizetype digits = i - first;
    if (digits == 0 || digits > 15 || (i < n && text[i] == u'.'))
        return platform::leadingNumber(text.toString());
    return negative ? -value : value;
}

// platform::toDoubleRegional on a field: plain digits (no leading zero) are
// the same number in every locale; anything else goes the regional way.
double regionalNumberOf(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype n = t.size();
    if (n >= 1 && n <= 15 && (t[0] != u'0' || n == 1)) {
        double value = 0;
        qsizetype i = 0;
        while (i < n && t[i] >= u'0' && t[i] <= u'9')
            value = value * 10 + (t[i++].unicode() - u'0');
        if (i == n)
            return value;
    }
    return platform::toDoubleRegional(text.toString());
}

// store::fitText of a piece of a line.
QString fitted(QStringView text, int width)
{
    QString out(width, QLatin1Char(' '));
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    std::copy(text.begin(), text.begin() + n, out.begin());
    return out;
}

// The century digits of this and the last century, worked out once an import.
struct ImportYear {
    explicit ImportYear(int currentYear)
        : lastTwoDigits(currentYear % 100)
        , thisCentury(QStringLiteral("%1").arg(currentYear / 100, 2, 10, QLatin1Char('0')))
        , lastCentury(QStringLiteral("%1").arg(currentYear / 100 - 1, 2, 10, QLatin1Char('0')))
    {
    }
    int lastTwoDigits;
    QString thisCentury;
    QString lastCentury;
};

QString birthdayOf(QStringView field, const ImportYear& year)
{
    const QStringView yy = field.mid(0, 2);
    const QString& century = leadingNumberOf(yy) <= double(year.lastTwoDigits) ? year.thisCentury : year.lastCentury;
    QString text;
    text.reserve(10);
    text.append(field.mid(4, 2));
    text.append(QLatin1Char('.'));
    text.append(field.mid(2, 2));
    text.append(QLatin1Char('.'));
    text.append(century);
    text.append(yy);
    if (text.size() == 10)
        return text;
    return fitted(text, 10);
}

store::Mitglied memberFromFieldViews(const QStringView* fields, qsizetype count, bool withStartNumber,
                                     const ImportYear& year)
{
    if (count < 15)
        platform::raiseError(platform::ErrSubscript);
    store::Mitglied m;
    if (withStartNumber)
        m.startnr = platform::toInt16(regionalNumberOf(fields[2]));
    m.name = fitted(fields[4], 20);
    m.vorname = fitted(fields[5], 20);
    m.geburtstag = birthdayOf(fields[6], year);
    m.zusatzzeichen = fields[7].isEmpty() ? QStringLiteral(" ") : fields[7].left(1).toString();
    m.zusatzzahl = platform::toSingle(regionalNumberOf(fields[8]));
    m.mitgliedsnr = platform::toInt32(leadingNumberOf(fields[14]));
    return m;
}

// The fields of a line, as views into it: one vector for the whole import.
void splitFields(const QString& line, std::vector<QStringView>& fields)
{
    fields.clear();
    const QStringView all(line);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = all.indexOf(u';', start);
        if (end < 0) {
            fields.push_back(all.sliced(start));
            return;
        }
        fields.push_back(all.sliced(start, end - start));
        start = end + 1;
    }
}

int importYear()
{
    const std::function<QDate()>& clock = importClock();
    return (clock ? clock() : QDate::currentDate()).year();
}

// The new member and start-number files of one import, kept in memory until
// they replace the old ones. The counts in the program state move with every
// record added, as they do while a file is written record by record; a job
// that never reaches its files gives the old counts back.
class ImportJob {
public:
    explicit ImportJob(store::ProgramState& state)
        : m_state(state)
        , m_oldMembers(state.anzahl_mitglieder)
        , m_oldStartCount(state.anzahl_startnr)
        , m_oldMaxStartnr(state.max_startnr)
    {
        registerEndAction();
        s_running = this;
    }

    ~ImportJob()
    {
        if (s_running == this)
            s_running = nullptr;
        if (!m_committed)
            giveBack();
    }

    ImportJob(const ImportJob&) = delete;
    ImportJob& operator=(const ImportJob&) = delete;

    // The member file starts empty: from here on the old members are gone.
    void startMembers()
    {
        m_members.clear();
        m_state.anzahl_mitglieder = 0;
        m_haveMembers = true;
    }

    // The start-number table as it stands: the first anzahl_startnr records.
    void loadTable()
    {
        m_table.clear();
        m_firstIndex.clear();
        const int64_t count = m_state.anzahl_startnr;
        m_table.reserve(qsizetype(count) * store::Startnummer::Length);
        m_firstIndex.reserve(qsizetype(count));
        for (int64_t i = 1; i <= count; ++i) {
            const QByteArrayView bytes = m_state.files.startnr.view(i);
            const store::Startnummer entry = store::Startnummer::decode(bytes.data(), bytes.size());
            if (!m_firstIndex.contains(entry.mitgliedsnr))
                m_firstIndex.insert(entry.mitgliedsnr, entry.startnr); // the first one wins
            m_table.append(bytes);
        }
        m_tableChanged = false;
    }

    // A table rebuilt from nothing.
    void startTable()
    {
        m_table.clear();
        m_firstIndex.clear();
        m_state.anzahl_startnr = 0;
        m_tableChanged = true;
    }

    // The start number of the first entry of that member number, if any.
    bool lookup(int32_t mitgliedsnr, int16_t& startnr) const
    {
        const auto it = m_firstIndex.constFind(mitgliedsnr);
        if (it == m_firstIndex.constEnd())
            return false;
        startnr = it.value();
        return true;
    }

    void addMember(const store::Mitglied& member)
    {
        m_members.append(member.encode());
        m_last = member;
        store::addOne(m_state.anzahl_mitglieder);
    }

    void addPair(int32_t mitgliedsnr, int16_t startnr)
    {
        store::Startnummer entry;
        entry.mitgliedsnr = mitgliedsnr;
        entry.startnr = startnr;
        m_table.append(entry.encode());
        if (!m_firstIndex.contains(mitgliedsnr))
            m_firstIndex.insert(mitgliedsnr, startnr);
        m_tableChanged = true;
        m_state.records.startnummer = entry;
    }

    // Puts the new files in place and opens them again. Both are written out
    // completely before either replaces its old file.
    void commit()
    {
        if (m_committed)
            return;
        const QString tablePath = m_state.dataFile(QString::fromLatin1(store::Startnummer::FileName));
        const QString membersPath = m_state.dataFile(QString::fromLatin1(store::Mitglied::FileName));
        QString tableTemporary;
        QString membersTemporary;
        // With two files to replace, a marker lists both renames before the
        // first, so a start after a stop between them completes the pair.
        const QString folder = QFileInfo(membersPath).absolutePath();
        bool marked = false;
        bool firstRenamed = false;
        try {
            if (m_tableChanged)
                tableTemporary = writeTemporary(tablePath, m_table);
            if (m_haveMembers)
                membersTemporary = writeTemporary(membersPath, m_members);
            importStep(1);
            if (!tableTemporary.isEmpty() && !membersTemporary.isEmpty()) {
                writeImportMarker(folder, {{QFileInfo(tableTemporary).fileName(), QFileInfo(tablePath).fileName()},
                                           {QFileInfo(membersTemporary).fileName(), QFileInfo(membersPath).fileName()}});
                marked = true;
                importStep(2);
            }
            if (!tableTemporary.isEmpty()) {
                if (marked) {
                    if (const int error = platform::renameFile(tableTemporary, tablePath))
                        raiseFromErrno(error);
                    firstRenamed = true;
                    importStep(3);
                } else {
                    renameOver(tableTemporary, tablePath);
                }
                tableTemporary.clear();
                m_tableChanged = false;
                m_tableReplaced = true;
                // The open handle still names the old file.
                m_state.open<store::Startnummer>();
            }
            if (!membersTemporary.isEmpty()) {
                if (marked) {
                    if (const int error = platform::renameFile(membersTemporary, membersPath))
                        raiseFromErrno(error);
                    importStep(4);
                    removeImportMarker(folder);
                    marked = false;
                } else {
                    renameOver(membersTemporary, membersPath);
                }
                membersTemporary.clear();
                m_haveMembers = false;
                m_membersReplaced = true;
                m_state.open<store::Mitglied>();
                if (!m_members.isEmpty())
                    m_state.records.mitglied = m_last;
            }
        } catch (...) {
            // Half a pair stays as the marker says, for the next start to complete.
            if (marked && firstRenamed)
                throw;
            if (!tableTemporary.isEmpty())
                QFile::remove(tableTemporary);
            if (!membersTemporary.isEmpty())
                QFile::remove(membersTemporary);
            if (marked)
                removeImportMarker(folder);
            throw;
        }
        m_committed = true;
    }

    // Members read so far.
    qsizetype memberCount() const { return m_members.size() / store::Mitglied::Length; }

    // The counts of the files that stayed in place.
    void giveBack()
    {
        if (!m_membersReplaced)
            m_state.anzahl_mitglieder = m_oldMembers;
        if (!m_tableReplaced) {
            m_state.anzahl_startnr = m_oldStartCount;
            m_state.max_startnr = m_oldMaxStartnr;
        }
    }

private:
    // Ending the program in the middle of an import keeps the old files (they
    // were never touched) and the settings that belong to them.
    static void registerEndAction()
    {
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        faultdesk::FaultDesk::instance().addEndProgramAction([] {
            if (s_running && !s_running->m_committed)
                s_running->giveBack();
        });
    }

    static inline ImportJob* s_running = nullptr;

    store::ProgramState& m_state;
    const float m_oldMembers;
    const int16_t m_oldStartCount;
    const int16_t m_oldMaxStartnr;
    QByteArray m_members;
    QByteArray m_table;
    QHash<int32_t, int16_t> m_firstIndex;
    store::Mitglied m_last;
    bool m_haveMembers = false;
    bool m_tableChanged = false;
    bool m_tableReplaced = false;
    bool m_membersReplaced = false;
    bool m_committed = false;
};

// Does the export file carry start numbers? Decided from its first line alone.
bool firstLineCarriesStartNumbers(const QString& path)
{
    LineReader reader;
    reader.open(path);
    QString line;
    if (!reader.next(line) || reader.lineHadNul() || !isMemberLine(line))
        return false;
    const QStringList fields = line.split(QLatin1Char(';'));
    if (fields.size() < 3)
        return false;
    return std::nearbyint(platform::leadingNumber(fields.at(2))) >= 1.0;
}

} // namespace

QString& txt055pfad()
{
    static QString path;
    return path;
}

bool isMemberLine(const QString& line)
{
    return leadingNumberOf(QStringView(line).mid(1, 6)) > 0.0;
}


void setImportClock(std::function<QDate()> today)
{
    importClock() = std::move(today);
}

QString birthdayFromYymmdd(const QString& field)
{
    return birthdayFromYymmdd(field, importYear());
}

QString birthdayFromYymmdd(const QString& field, int currentYear)
{
    // Members are born in the past: a year beyond this one's two digits is of the last century.
    return birthdayOf(field, ImportYear(currentYear));
}

store::Mitglied memberFromFields(const QStringList& fields, bool withStartNumber)
{
    std::vector<QStringView> views(fields.begin(), fields.end());
    return memberFromFieldViews(views.data(), qsizetype(views.size()), withStartNumber, ImportYear(importYear()));
}

// ---------------------------------------------------------------------------

LineReader::~LineReader()
{
    close();
}

void LineReader::open(const QString& path)
{
    close();
    int fd = -1;
    if (const int error = platform::openFile(path, platform::OpenMode::Read, fd))
        raiseFromErrno(error);
    platform::FileStatus st;
    if (platform::statusOf(fd, st) != 0 || st.folder) {
        platform::closeQuietly(fd);
        platform::raiseError(platform::ErrPathFileAccess);
    }
    m_fd = fd;
    m_buffer.clear();
    m_pos = 0;
    m_eof = false;
}

void LineReader::close()
{
    platform::closeQuietly(m_fd);
    m_fd = -1;
    m_buffer.clear();
    m_pos = 0;
    m_eof = true;
}

bool LineReader::fill()
{
    if (m_eof || m_fd < 0)
        return false;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + ReadBlock);
    qint64 n = 0;
    if (const int error = platform::readFile(m_fd, m_buffer.data() + had, ReadBlock, -1, n)) {
        m_buffer.resize(had);
        raiseFromErrno(error);
    }
    m_buffer.resize(had + n);
    if (n == 0)
        m_eof = true;
    return n > 0;
}

bool LineReader::next(QString& line)
{
    m_nul = false;
    if (m_fd < 0)
        return false;
    qsizetype scan = m_pos;
    for (;;) {
        const char* data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        qsizetype i = scan;
        while (i < size && data[i] != '\n' && data[i] != '\r')
            ++i;
        qsizetype length = i - m_pos;
        qsizetype consumed = 0;
        if (i < size) {
            if (data[i] == '\r' && i + 1 == size && !m_eof) {
                // The CR may be the first half of CR LF: look at the next byte.
                const qsizetype at = i - m_pos;
                fill();
                scan = at;
                continue;
            }
            consumed = length + 1;
            if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
                ++consumed;
        } else if (length >= MaxLineBytes) {
            length = MaxLineBytes;
            consumed = length;
        } else if (m_eof) {
            if (length == 0)
                return false;
            consumed = length;
        } else {
            const qsizetype at = size - m_pos;
            fill();
            scan = at;
            continue;
        }
        const char* begin = data + m_pos;
        line = platform::fromCp1252(begin, length);
        m_nul = std::memchr(begin, '\0', size_t(length)) != nullptr;
        m_pos += consumed;
        return true;
    }
}

bool looksBinary(const QString& path)
{
    int fd = -1;
    if (platform::openFile(path, platform::OpenMode::Read, fd) != 0)
        return false;
    char block[ReadBlock];
    bool nul = false;
    for (;;) {
        qint64 n = 0;
        if (platform::readFile(fd, block, sizeof block, -1, n) != 0 || n == 0)
            break;
        if (std::memchr(block, '\0', size_t(n))) {
            nul = true;
            break;
        }
    }
    platform::closeQuietly(fd);
    return nul;
}

QString writeTemporary(const QString& path, const QByteArray& content)
{
    const QString temporary = temporaryNameOf(path);
    int fd = -1;
    if (const int error = platform::openFile(temporary, platform::OpenMode::CreateOrTruncate, fd))
        raiseFromErrno(error, path);
    int error = platform::writeAll(fd, temporary, content.constData(), content.size());
    if (!error)
        error = platform::syncFile(fd, temporary);
    const int closeError = platform::closeFile(fd, temporary);
    if (!error)
        error = closeError;
    if (error) {
        platform::removeFile(temporary);
        raiseFromErrno(error, path);
    }
    return temporary;
}

void renameOver(const QString& temporary, const QString& path)
{
    // The program may still have the old file open; the rename replaces it all the same.
    if (const int error = platform::renameFile(temporary, path)) {
        platform::removeFile(temporary);
        raiseFromErrno(error);
    }
    syncFolderOf(path);
}

void replaceFile(const QString& path, const QByteArray& content)
{
    renameOver(writeTemporary(path, content), path);
}

void raiseMaxStartnrToTable(store::ProgramState& state)
{
    const store::RecordFile& table = state.files.startnr;
    // A file skipped at start has already been named in the error dialog.
    if (!table.isOpen())
        return;
    int16_t highest = state.max_startnr;
    for (int64_t i = 1; i <= state.anzahl_startnr; ++i) {
        const QByteArrayView bytes = table.view(i);
        highest = std::max(highest, store::Startnummer::decode(bytes.data(), bytes.size()).startnr);
    }
    state.max_startnr = highest;
}

// ---------------------------------------------------------------------------

void importMembersClick(faultdesk::Procedure& p, store::ProgramState& state, QWidget* parent)
{
    platform::FileDialogRequest request;
    QString chosen;
    bool refused = false;
    p(50010, [&] {
        request.filterName = QStringLiteral("Importdatei (TXT055.DAT)");
        request.pattern = QStringLiteral("*.DAT");
    });
    p(50020, [&] {
        request.startFolder = platform::VBFOLDEREXISTS(state.importdatei) ? state.importdatei : QDir::homePath();
    });
    p(50030, [&] { chosen = platform::FileDialogs::getOpenFileName(parent, request); });
    p(50040, [&] {
        // A file that is not text would only be mistaken for members.
        refused = chosen.isEmpty() || !platform::VBFILEEXISTS(chosen) || looksBinary(chosen);
    });
    if (refused) {
        p(50050, [&] { platform::MessageBoxes::error(parent, CancelText); });
        p.leave();
        return;
    }
    p(50060, [&] { txt055pfad() = chosen; });
    p(50070, [&] { state.importdatei = platform::VBGETPATHFROMFILE(chosen); });
    p(50080, [&] { txt055import(state); });
}

void txt055import(store::ProgramState& state)
{
    faultdesk::Procedure p(QStringLiteral("Module1"), QStringLiteral("txt055import"),
                           QStringLiteral("Public Sub txt055import()"));
    const QString path = txt055pfad();
    ImportJob job(state);
    LineReader reader;
    QString line;
    std::vector<QStringView> fields;
    bool withNumbers = false;
    // One date for the whole import: every birthday of it on the same rule.
    const ImportYear year(importYear());

    bool binary = false;
    p(50010, [&] { job.startMembers(); });
    p(50011, [&] { binary = looksBinary(path); });
    p(50020, [&] { withNumbers = !binary && firstLineCarriesStartNumbers(path); });

    // Reads the next member line; false at the end or once the import is left.
    auto nextMemberLine = [&](int lineNumber) {
        for (;;) {
            bool more = false;
            if (!p(lineNumber, [&] { more = reader.next(line); }) || !more)
                return false;
            if (!reader.lineHadNul() && isMemberLine(line))
                return true;
        }
    };

    if (withNumbers) {
        // The file's start numbers win: the table is rebuilt from them.
        p(50030, [&] {
            job.startTable();
            state.max_startnr = 0;
            state.anzahl_mitglieder = 0;
        });
        // A file that is not text holds no member lines.
        if (!binary)
            p(50040, [&] { reader.open(path); });
        while (reader.isOpen() && nextMemberLine(50050)) {
            store::Mitglied member;
            bool parsed = false;
            p(50060, [&] {
                splitFields(line, fields);
                member = memberFromFieldViews(fields.data(), qsizetype(fields.size()), true, year);
                parsed = true;
            });
            if (!parsed)
                continue; // the user skipped this line (or left)
            p(50070, [&] {
                int16_t count = state.anzahl_startnr;
                store::addOne(count);
                job.addPair(member.mitgliedsnr, member.startnr);
                state.anzahl_startnr = count;
                if (member.startnr > state.max_startnr)
                    state.max_startnr = member.startnr;
                job.addMember(member);
            });
        }
        p(50080, [&] { reader.close(); });
    } else {
        // Start numbers from the table; a member not in it gets the next free
        // number, and the pair goes into the table so that the member keeps it.
        p(50110, [&] { state.anzahl_mitglieder = 0; });
        p(50120, [&] { job.loadTable(); });
        if (!binary)
            p(50130, [&] { reader.open(path); });
        while (reader.isOpen() && nextMemberLine(50140)) {
            store::Mitglied member;
            bool parsed = false;
            p(50150, [&] {
                splitFields(line, fields);
                member = memberFromFieldViews(fields.data(), qsizetype(fields.size()), false, year);
                parsed = true;
            });
            if (!parsed)
                continue;
            p(50160, [&] {
                int16_t startnr = 0;
                if (job.lookup(member.mitgliedsnr, startnr)) {
                    member.startnr = startnr;
                } else {
                    int16_t next = state.max_startnr;
                    store::addOne(next);
                    int16_t count = state.anzahl_startnr;
                    store::addOne(count);
                    job.addPair(member.mitgliedsnr, next);
                    state.anzahl_startnr = count;
                    state.max_startnr = next;
                    member.startnr = next;
                }
                job.addMember(member);
            });
        }
        p(50170, [&] { reader.close(); });
    }

    // All or nothing: a left or ended import, and a file without a single
    // member, keep both old files as they were (the job gives the counts back).
    if (p.left())
        return;
    if (job.memberCount() == 0) {
        p(50190, [&] { platform::MessageBoxes::error(nullptr, CancelText); });
        return;
    }
    p(50200, [&] { job.commit(); });
}

} // namespace masterdata
