/*
 * Records a trace of procedure calls and their parameters. When a procedure reports a failure, it
 * shows that failure, appends it to a protocol file and returns the answer that tells the caller
 * how to go on. OnError takes a snapshot of the rendered trace with the failure, fills the dialog,
 * writes the log and then asks an injected answer source, the modal dialog or, without widgets,
 * nobody. BuildProtocol yields one text that the log, printing and saving all use, in CP1252.
 * EndProgram runs the registered actions, then either a host's handler or an immediate exit.
 * ScopedAnswers replaces the answers and the end handler for as long as it lives.
 */
#include "faultdesk.h"

#include "cp1252.h"
#include "dates.h"
#include "faultdeskdialog.h"
#include "messagebox.h"
#include "numbers.h"
#include "printers.h"
#include "procedure.h"
#include "systemversion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QMetaObject>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QSequentialIterable>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#ifndef RL_VERSION_MAJOR
// These version numbers name the program in the dialog's caption and in the protocol when the
// build does not define them.
#define RL_VERSION_MAJOR 1
#define RL_VERSION_MINOR 0
#define RL_VERSION_PATCH 0
#endif

namespace faultdesk {

// Set when EndProgram hands the end to a host handler instead of exiting; setEndProgramHandler and
// resetProgramEnded clear it.
bool Procedure::s_programEnded = false;

namespace {

// Every protocol line ends with CR LF, and wrapForPrinting splits on the same pair.
const QString CrLf = QStringLiteral("\r\n");
const QString Rule = QString(70, QLatin1Char('-'));
const QString Indent = QString(10, QLatin1Char(' '));

// True only under a QApplication. A QCoreApplication, or no application at all, means no dialog,
// cursor, beep or printing.
bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Any id other than these three gives an empty platform name in the protocol.
QString platformName(int id)
{
    switch (id) {
    case 2:
        return QStringLiteral("Windows NT");
    case 1:
        return QStringLiteral("Windows 95");
    case 0:
        return QStringLiteral("Win32s");
    default:
        return QString();
    }
}

// Every procedure comes here. Asking for the local time each time costs a look at
// the time-zone file; the offset is taken once a minute instead.
// The trace shows whole seconds: a clock read from memory, a few milliseconds
// coarse, does; the exact one is a call into the kernel on some machines.
qint64 msecsSinceEpoch()
{
#ifdef CLOCK_REALTIME_COARSE
    timespec ts;
    if (clock_gettime(CLOCK_REALTIME_COARSE, &ts) == 0)
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#endif
    // Reached where the coarse clock is not defined or the call to it fails.
    return QDateTime::currentMSecsSinceEpoch();
}

int localSecondsOfDay()
{
    static qint64 offsetSeconds = 0;
    static qint64 validUntil = 0;
    const qint64 ms = msecsSinceEpoch();
    // The UTC offset is read again once a minute has passed, so a change of daylight saving time
    // shows in the trace within a minute.
    if (ms >= validUntil) {
        offsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
        validUntil = ms + 60000;
    }
    // The second modulo keeps the result in 0 to 86399 even when the sum is negative. With an
    // offset of 3600 and 23:30 UTC (84600 s), 88200 becomes 1800, which is 00:30.
    return int(((ms / 1000 + offsetSeconds) % 86400 + 86400) % 86400);
}

// "hh:mm:ss " of a time.
QString hhmmss(const QTime& time)
{
    const int parts[3] = {time.hour(), time.minute(), time.second()};
    // Nine characters, the last a blank that parts the time from the entry text, so 9:05:03 gives
    // "09:05:03 ". Each part is written as two digits, which holds for hours, minutes and seconds
    // below 100.
    QString text(9, QLatin1Char(' '));
    for (int i = 0; i < 3; ++i) {
        text[i * 3] = QLatin1Char(char('0' + parts[i] / 10));
        text[i * 3 + 1] = QLatin1Char(char('0' + parts[i] % 10));
        if (i < 2)
            text[i * 3 + 2] = QLatin1Char(':');
    }
    return text;
}

} // namespace

// ---------------------------------------------------------------------------

QString LPSTRToVBString(const QString& text)
{
    // Without a NUL the result is empty; with one, it is the text before the first NUL.
    // SystemInfo::query appends that NUL.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul < 0)
        return QString();
    return text.left(nul);
}

SystemInfo SystemInfo::query()
{
    SystemInfo info;
    const platform::SystemVersion version = platform::systemVersion();
    // A negative platform id leaves every field at its default.
    if (version.platformId < 0)
        return info;
    info.platformId = version.platformId;
    info.major = version.major;
    info.minor = version.minor;
    // Only the low 16 bits of the build number are kept; BuildProtocol masks them the same way
    // again.
    info.build = version.build & 0xFFFF;
    // The service-pack text: a 128-character buffer, NUL terminated.
    QString text = version.detail.left(127);
    text.append(QChar(0));
    info.servicePack = text;
    return info;
}

// ---------------------------------------------------------------------------

FaultDesk& FaultDesk::instance()
{
    // Lives until the process ends; the window goes with the QApplication.
    static FaultDesk* desk = new FaultDesk;
    return *desk;
}

FaultDesk::FaultDesk() = default;

FaultDesk::~FaultDesk() = default;

QDateTime FaultDesk::now() const
{
    // An injected clock replaces the system time for the protocol's stamp and for the trace times.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

int FaultDesk::entryMsecs() const
{
    // With an injected clock the milliseconds come from it exactly. Otherwise they are whole
    // seconds from localSecondsOfDay times 1000.
    return m_clock ? m_clock().time().msecsSinceStartOfDay() : localSecondsOfDay() * 1000;
}

void FaultDesk::CallStack(const QString& entryText)
{
    const int msecs = entryMsecs();
    // Every field of the slot is set here, so the entry does not depend on what newEntrySlot
    // leaves in it.
    TraceLine& line = newEntrySlot();
    line.kind = TraceLine::EntryText;
    line.first = entryText;
    line.second = QString();
    line.value = QVariant();
    line.msecsOfDay = msecs;
}

void FaultDesk::CallStackParam(const QString& paramName, const QVariant& value)
{
    // Values whose text depends on nothing but themselves wait until the trace
    // is read; the others (numbers and dates in the regional format, objects
    // that may be gone by then) are written out now.
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        TraceLine& line = newParamSlot();
        line.kind = TraceLine::Param;
        line.first = paramName;
        line.second = QString();
        line.value = value;
        break;
    }
    default:
        CallStackParam(paramName, renderValue(value));
        break;
    }
}

namespace {

// "\t" + name + ":\t" + value: a parameter line as read.
QString paramLine(const QString& name, QStringView value)
{
    QString text = QLatin1Char('\t') + name + QStringLiteral(":\t");
    return text.append(value);
}

} // namespace

QString FaultDesk::render(const TraceLine& line)
{
    switch (line.kind) {
    case TraceLine::Entry:
        return hhmmss(QTime::fromMSecsSinceStartOfDay(line.msecsOfDay)) + QLatin1Char('[') + line.first
            + QStringLiteral("] ") + line.second;
    case TraceLine::EntryText:
        return hhmmss(QTime::fromMSecsSinceStartOfDay(line.msecsOfDay)) + line.first;
    case TraceLine::Param:
        return paramLine(line.first, renderValue(line.value));
    case TraceLine::ParamText:
        // A ParamText line falls through to the shared return below, which shows the text stored
        // in second.
        break;
    case TraceLine::ParamInt:
        return paramLine(line.first, renderValue(QVariant(line.intValue)));
    case TraceLine::ParamShort:
        return paramLine(line.first, QStringView(line.shortText.data(), line.shortLength));
    }
    return paramLine(line.first, line.second);
}

QStringList FaultDesk::trace() const
{
    QStringList lines;
    // One more than the slots, for the top line.
    lines.reserve(m_traceCount + 1);
    if (m_hasTop)
        lines.append(render(m_top));
    // The top line comes first, then the slots from the highest index down to 0.
    for (int i = m_traceCount - 1; i >= 0; --i)
        lines.append(render(traceLine(i)));
    return lines;
}

void FaultDesk::CallStackParamObject(const QString& paramName, const QObject* object)
{
    CallStackParam(paramName, renderObject(object));
}

QString FaultDesk::renderObject(const QObject* object)
{
    // The class name loses its namespace: a class faultdesk::FaultDeskDialog is shown as
    // "[OBJECT:FaultDeskDialog]".
    if (!object)
        return QStringLiteral("[NOTHING]");
    QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    if (colon >= 0)
        name = name.mid(colon + 2);
    return QStringLiteral("[OBJECT:") + name + QLatin1Char(']');
}

QString FaultDesk::renderValue(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("[EMPTY]");
    const QMetaType type = value.metaType();
    const int id = type.id();
    if (id == QMetaType::Nullptr)
        return QStringLiteral("[NULL]");
    if (id == QMetaType::QString)
        return value.toString();
    // Byte arrays are read as CP1252 text, the same encoding the protocol files are written in.
    if (id == QMetaType::QByteArray)
        return platform::fromCp1252(value.toByteArray());
    if (type.flags() & QMetaType::PointerToQObject)
        return renderObject(value.value<QObject*>());
    // Lists and other sequences are tested before the switch, so they show as "[ARRAY]" rather
    // than going through toString.
    if (id == QMetaType::QVariantList || id == QMetaType::QStringList || id == QMetaType::QByteArrayList
        || value.canConvert<QSequentialIterable>())
        return QStringLiteral("[ARRAY]");
    switch (id) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return platform::numberText(value.toDouble());
    case QMetaType::Float:
        return platform::numberTextSingle(value.toFloat());
    case QMetaType::QDate:
        return platform::formatShortDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return platform::formatShortDate(dt.date()) + QLatin1Char(' ') + platform::formatHhMmSs(dt.time());
    }
    default:
        return value.toString();
    }
}

// ---------------------------------------------------------------------------

void FaultDesk::setPendingFailure(int number, const QString& description, int line)
{
    m_failure.number = number;
    m_failure.description = description;
    m_failure.line = line;
    m_failurePending = true;
}

void FaultDesk::setExecutablePath(const QString& path)
{
    m_executablePath = path;
}

QString FaultDesk::executablePath() const
{
    if (!m_executablePath.isEmpty())
        return m_executablePath;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QStringLiteral("rangeledger");
}

int16_t FaultDesk::OnError(const QString& AktModul, const QString& AktProc, int16_t ContBits)
{
    // The count includes the failures that arrive while the dialog is already open.
    ++m_failureCount;
    if (m_inOnError) {
        // A failure while the dialog is up (something painted behind it): log it,
        // leave that procedure and keep the dialog on the first failure.
        const Failure shown = m_failure;
        const QStringList shownTrace = m_shownTrace;
        m_failure.module = AktModul;
        m_failure.procedure = AktProc;
        if (!m_failurePending) {
            m_failure.number = 0;
            m_failure.description.clear();
            m_failure.line = 0;
        }
        m_failurePending = false;
        m_shownTrace = trace();
        AppendProtocolFile();
        m_failure = shown;
        m_shownTrace = shownTrace;
        return 2;
    }
    // Clears m_inOnError on every return from here on, so the next failure is again shown in its
    // own dialog.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_inOnError);

    if (!m_failurePending) {
        // Called without a failure at hand: show what is known, as the run time would.
        m_failure.number = 0;
        m_failure.description.clear();
        m_failure.line = 0;
    }
    // Cleared so that a later call without setPendingFailure does not reuse this failure's number,
    // text and line.
    m_failurePending = false;
    m_failure.module = AktModul;
    m_failure.procedure = AktProc;
    // This snapshot is what the dialog, the protocol file, printing and saving show, not lines
    // added to the trace afterwards.
    m_shownTrace = trace();

    // Built once and kept: with no version defined, an executable named "rangeledger" gives
    // "rangeledger  V1.0.0".
    if (m_programInfo.isEmpty()) {
        m_programInfo = QFileInfo(executablePath()).completeBaseName() + QStringLiteral("  V")
            + QString::number(RL_VERSION_MAJOR) + QLatin1Char('.') + QString::number(RL_VERSION_MINOR)
            + QLatin1Char('.') + QString::number(RL_VERSION_PATCH);
    }

    const bool widgets = haveWidgets();
    if (widgets) {
        // A busy pointer set by the failing procedure must not stay.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        fillDialog(ContBits);
    }

    // Written before any answer is sought, so the failure is on disk even if the program ends from
    // the dialog.
    AppendProtocolFile();

    int answer = 2; // leave the procedure
    // An injected answer source comes first, then the modal dialog. Without either, a line goes to
    // stderr and the answer stays 2.
    if (m_answerSource) {
        answer = m_answerSource(m_failure);
    } else if (widgets) {
        QApplication::beep();
        answer = dialog().showModal();
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Fehler %1 (%2) in %3.%4, Zeile %5")
                                                    .arg(m_failure.number)
                                                    .arg(m_failure.description, AktModul, AktProc)
                                                    .arg(m_failure.line)));
    }
    m_lastAnswer = int16_t(answer);
    return m_lastAnswer;
}

void FaultDesk::fillDialog(int16_t contBits)
{
    FaultDeskDialog& d = dialog();
    // The failure and caption come first, then the trace, then the arrangement for the allowed
    // answers in contBits.
    d.showFailure(m_failure, m_programInfo + QStringLiteral(" - Fehlermeldung"));
    d.FillCallStackList(m_shownTrace);
    d.ArrangeDialog(contBits);
}

FaultDeskDialog& FaultDesk::dialog()
{
    if (!m_dialog) {
        // Created on the first use. The post routine runs while the QApplication is being
        // destroyed.
        m_dialog = new FaultDeskDialog;
        // The window goes before the QApplication does.
        qAddPostRoutine([] {
            FaultDesk& desk = FaultDesk::instance();
            delete desk.m_dialog;
            desk.m_dialog = nullptr;
        });
    }
    return *m_dialog;
}

// ---------------------------------------------------------------------------

QString FaultDesk::BuildProtocol() const
{
    const QDateTime stamp = now();
    // System information set on the desk is used when present; otherwise the system is asked anew
    // on each call.
    const SystemInfo sys = m_haveSystemInfo ? m_systemInfo : SystemInfo::query();
    const QString caption = m_programInfo + QStringLiteral(" - Fehlermeldung");

    QStringList lines;
    lines << Rule << QStringLiteral("F E H L E R P R O T O K O L L vom FaultDesk") << Rule << caption << Rule;
    lines << FaultDeskDialog::FehlerCaption.toUpper();
    lines << Indent + FaultDeskDialog::ErrTitles[0] + QLatin1Char('\t') + QString::number(m_failure.number)
            + QStringLiteral(" (") + m_failure.description + QLatin1Char(')');
    lines << Indent + FaultDeskDialog::ErrTitles[1] + QLatin1Char('\t') + m_failure.module;
    lines << Indent + FaultDeskDialog::ErrTitles[2] + QLatin1Char('\t') + m_failure.procedure;
    lines << Indent + FaultDeskDialog::ErrTitles[3] + QLatin1Char('\t') + QString::number(m_failure.line);
    const QDate date = stamp.date();
    // The date is written month-day-year, with two, two and four digits padded with zeros, then
    // the time of day.
    lines << Indent + QStringLiteral("Datum/Uhrzeit:\t")
            + QStringLiteral("%1-%2-%3")
                  .arg(date.month(), 2, 10, QLatin1Char('0'))
                  .arg(date.day(), 2, 10, QLatin1Char('0'))
                  .arg(date.year(), 4, 10, QLatin1Char('0'))
            + QStringLiteral(" / ") + stamp.time().toString(QStringLiteral("HH:mm:ss"));
    lines << Rule << FaultDeskDialog::CallStackCaption.toUpper();
    for (const QString& entry : m_shownTrace)
        lines << Indent + entry;
    lines << Rule << QStringLiteral("SYSTEMINFO:");
    lines << Indent + QStringLiteral("Plattform:\t") + platformName(sys.platformId);
    lines << Indent + QStringLiteral("Version:\t") + QString::number(sys.major) + QLatin1Char('.')
            + QString::number(sys.minor);
    lines << Indent + QStringLiteral("Build:\t") + QString::number(sys.build & 0xFFFF) + QStringLiteral("   ")
            + LPSTRToVBString(sys.servicePack);
    lines << Rule;
    // Every line, the last one included, ends with CR LF.
    return lines.join(CrLf) + CrLf;
}

QString FaultDesk::programLogPath() const
{
    const QFileInfo exe(executablePath());
    // The log sits beside the executable with the same base name and ".EPT"; programErrPath uses
    // ".ERR" instead.
    return exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".EPT");
}

QString FaultDesk::programErrPath() const
{
    const QFileInfo exe(executablePath());
    return exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".ERR");
}

QString FaultDesk::fallbackFolder() const
{
    if (!m_fallbackFolder.isEmpty())
        return m_fallbackFolder;
    // When the platform gives no per-user data folder, a folder under the home directory is used.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/rangeledger");
    return folder;
}

QString FaultDesk::ensureFallbackFolder() const
{
    const QString folder = fallbackFolder();
    QDir().mkpath(folder);
    return folder;
}

bool FaultDesk::appendTo(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The write counts only if every byte went out and the flush succeeded. Checking error() after
    // close() also catches a failure that close itself reports.
    const bool ok = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

QString FaultDesk::AppendProtocolFile()
{
    // The extra CR LF leaves an empty line between protocols appended to the same file.
    const QByteArray bytes = platform::toCp1252(BuildProtocol() + CrLf);
    const QString primary = programLogPath();
    if (appendTo(primary, bytes)) {
        m_lastLogPath = primary;
        return primary;
    }
    // An installed program's folder is normally read-only: keep the log per user.
    const QString fallback = ensureFallbackFolder() + QLatin1Char('/') + QFileInfo(primary).fileName();
    if (appendTo(fallback, bytes)) {
        // The note goes to stderr only when the fallback differs from the last path written to, so
        // repeated failures stay quiet.
        if (m_lastLogPath != fallback)
            std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Fehlerprotokoll: '%1' ist nicht beschreibbar, "
                                                                   "das Protokoll steht in '%2'.")
                                                        .arg(QDir::toNativeSeparators(primary),
                                                             QDir::toNativeSeparators(fallback))));
        m_lastLogPath = fallback;
        return fallback;
    }
    std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Fehlerprotokoll: weder '%1' noch '%2' ist beschreibbar.")
                                                .arg(QDir::toNativeSeparators(primary),
                                                     QDir::toNativeSeparators(fallback))));
    // Cleared so that the next success in the fallback folder reports its switch again.
    m_lastLogPath.clear();
    return QString();
}

// ---------------------------------------------------------------------------

QStringList FaultDesk::wrapForPrinting(const QString& protocolText)
{
    // Each protocol line is cut at its blanks, and every word keeps its trailing blank. Once the
    // running length passes 73, the collected text is emitted and the next line starts with 20
    // blanks. The count restarts at the word's length, without those blanks. A single word longer
    // than 73 stays whole on its own line.
    QStringList out;
    QStringList lines = protocolText.split(CrLf);
    // Only what ends with CR LF is a line.
    lines.removeLast();
    for (const QString& protocolLine : std::as_const(lines)) {
        // The added blank lets indexOf find the last word too.
        QString rest = protocolLine + QLatin1Char(' ');
        QString output;
        qsizetype count = 0;
        qsizetype blank;
        while ((blank = rest.indexOf(QLatin1Char(' '))) >= 0) {
            const QString word = rest.left(blank + 1);
            rest.remove(0, blank + 1);
            count += word.size();
            if (count > 73) {
                if (!output.isEmpty()) {
                    out << output;
                    output = QString(20, QLatin1Char(' '));
                }
                count = word.size();
            }
            output += word;
        }
        if (!output.isEmpty())
            out << output;
    }
    return out;
}

namespace {

bool defaultPrinterSetup(QPrinter& printer)
{
    QString name = platform::printers::defaultName();
    // Without a default printer the first listed one is tried. With none at all, value(0) gives an
    // empty name to setUp.
    if (name.isEmpty())
        name = platform::printers::names().value(0);
    return platform::printers::setUp(printer, name);
}

QWidget* messageParent(FaultDesk& desk)
{
    // Messages are parented to the failure dialog only while it is shown.
    if (desk.hasDialog() && desk.dialog().isVisible())
        return &desk.dialog();
    return nullptr;
}

} // namespace

bool FaultDesk::printProtocol()
{
    if (!haveWidgets())
        return false; // printers and their fonts need the GUI
    const QStringList lines = wrapForPrinting(BuildProtocol() + CrLf);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_programInfo + QStringLiteral(" - Fehlerprotokoll"));
    const bool havePrinter = m_printerSetup ? m_printerSetup(printer) : defaultPrinterSetup(printer);
    if (!havePrinter) {
        platform::MessageBoxes::show(messageParent(*this),
                                     QStringLiteral("Es ist kein Drucker eingerichtet. Das Fehlerprotokoll "
                                                    "kann nicht gedruckt werden; speichern Sie es mit \"Speichern\"."));
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        platform::MessageBoxes::show(messageParent(*this),
                                     QStringLiteral("Das Fehlerprotokoll konnte nicht auf dem Drucker '%1' "
                                                    "gedruckt werden.")
                                         .arg(printer.printerName()));
        return false;
    }
    painter.setFont(QFont(QStringLiteral("Arial"), 10));
    const QFontMetricsF metrics = QFontMetricsF(painter.fontMetrics());
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const qreal lineHeight = metrics.lineSpacing();
    const qreal tabStop = metrics.averageCharWidth() * 8;
    qreal y = 0;
    for (const QString& line : lines) {
        // A new page starts when the next line would cross the bottom, but not at the top of a
        // page, so a line taller than the page still prints.
        if (y + lineHeight > page.height() && y > 0) {
            printer.newPage();
            y = 0;
        }
        // Tabs jump to the next stop of eight average characters.
        qreal x = 0;
        const QStringList pieces = line.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                x = (std::floor(x / tabStop) + 1) * tabStop;
            // Text is drawn on its baseline, one ascent below the line's top.
            painter.drawText(QPointF(x, y + metrics.ascent()), pieces.at(i));
            x += metrics.horizontalAdvance(pieces.at(i));
        }
        y += lineHeight;
    }
    // Ending the job makes the printer print it at once.
    return painter.end();
}

FaultDesk::SaveResult FaultDesk::saveTo(const QString& target, QWidget* parent)
{
    const QString shown = QDir::toNativeSeparators(target);
    // An existing file is overwritten only when the user answers Yes; any other answer returns
    // Declined.
    if (QFileInfo::exists(target)) {
        const auto answer = platform::MessageBoxes::show(
            parent, QStringLiteral("Vorhandene Datei '") + shown + QStringLiteral("' überschreiben ?"),
            platform::MsgIcon::Question, platform::MsgButtons::YesNo);
        if (answer != platform::MsgAnswer::Yes)
            return SaveResult::Declined;
    }
    // Written whole or not at all: an old protocol stays intact when this fails.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return SaveResult::Failed;
    file.write(platform::toCp1252(BuildProtocol() + CrLf));
    // QSaveFile replaces the target only when commit succeeds, and commit fails if any write
    // failed before it.
    return file.commit() ? SaveResult::Written : SaveResult::Failed;
}

QString FaultDesk::saveProtocol()
{
    QWidget* parent = messageParent(*this);
    const QString primary = programErrPath();
    QStringList targets;
    // The program's folder first; an installed program's folder is normally
    // read-only, then the per-user folder takes the protocol.
    if (QFileInfo(QFileInfo(primary).absolutePath()).isDir())
        targets << primary;
    targets << ensureFallbackFolder() + QLatin1Char('/') + QFileInfo(primary).fileName();

    QString target;
    // Declined ends the whole save, with no try in the fallback folder. Failed moves on to the
    // next target. After every target has failed, the message names the last one tried.
    for (const QString& candidate : std::as_const(targets)) {
        target = candidate;
        switch (saveTo(candidate, parent)) {
        case SaveResult::Declined:
            return QString();
        case SaveResult::Written:
            platform::MessageBoxes::show(parent,
                                         QStringLiteral("Das Fehlerprotokoll wurde in die Datei '")
                                             + QDir::toNativeSeparators(candidate) + QStringLiteral("' geschrieben !"),
                                         platform::MsgIcon::Information, platform::MsgButtons::Ok);
            return candidate;
        case SaveResult::Failed:
            break;
        }
    }
    platform::MessageBoxes::show(parent, QStringLiteral("Das Fehlerprotokoll konnte nicht in die Datei '")
                                             + QDir::toNativeSeparators(target)
                                             + QStringLiteral("' geschrieben werden !"));
    return QString();
}

// ---------------------------------------------------------------------------

int FaultDesk::addEndProgramAction(std::function<void()> action)
{
    // Ids increase with each call and are not reused, so removing one action never removes a later
    // one.
    const int id = m_nextActionId++;
    m_endActions.append({id, std::move(action)});
    return id;
}

void FaultDesk::removeEndProgramAction(int id)
{
    m_endActions.removeIf([id](const auto& entry) { return entry.first == id; });
}

void FaultDesk::EndProgram()
{
    // Iterates over a copy, so an action may add or remove end actions without changing this loop.
    const auto actions = m_endActions;
    for (const auto& action : actions)
        action.second();
    if (m_endHandler) {
        // Set before the handler runs, so the handler and later callers can see that the program
        // was ended.
        Procedure::s_programEnded = true;
        m_endHandler();
        return;
    }
    // C streams are flushed here because std::_Exit does not flush them.
    std::fflush(nullptr);
    // At once: no window's closing logic, no settings written.
    std::_Exit(0);
}

void FaultDesk::setEndProgramHandler(std::function<void()> handler)
{
    m_endHandler = std::move(handler);
    // Installing a handler, or removing one with an empty function, starts again from "not ended".
    Procedure::s_programEnded = false;
}

bool FaultDesk::programEnded() const
{
    return Procedure::s_programEnded;
}

void FaultDesk::resetProgramEnded()
{
    Procedure::s_programEnded = false;
}

// ---------------------------------------------------------------------------

ScopedAnswers::ScopedAnswers(std::initializer_list<int> answers)
    : m_answers(answers)
{
    FaultDesk& desk = FaultDesk::instance();
    m_previousSource = desk.answerSource();
    m_previousEnd = desk.endProgramHandler();
    // The lambda holds this, so the object must outlive every OnError call made while it is
    // installed. Each failure is recorded, and the answers are handed out in order; once they run
    // out, m_fallback is returned.
    desk.setAnswerSource([this](const Failure& failure) {
        m_failures.append(failure);
        return m_answers.isEmpty() ? m_fallback : m_answers.takeFirst();
    });
    // EndProgram calls are counted here instead of ending the process.
    desk.setEndProgramHandler([this] { ++m_endCalls; });
}

ScopedAnswers::~ScopedAnswers()
{
    FaultDesk& desk = FaultDesk::instance();
    // Puts back the source and handler found at construction, and clears the ended flag that a
    // counted EndProgram call set.
    desk.setAnswerSource(m_previousSource);
    desk.setEndProgramHandler(m_previousEnd);
    desk.resetProgramEnded();
}

} // namespace faultdesk
