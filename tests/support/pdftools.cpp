/*
 * Test helpers that read PDFs back by running the pdftotext, pdffonts and pdfinfo command-line
 * tools and parsing what they print. run starts a tool and returns its output as UTF-8, or an
 * empty string when it times out. A Windows build running under Wine instead starts the Linux
 * tools through /bin/sh and collects their output from a file in a temporary directory.
 * waitForNewPdf compares against a pdfNames snapshot and uses pdfPages to find a newly printed PDF
 * that can already be read.
 */
#include "pdftools.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace testpdf {

namespace {

#ifdef Q_OS_WIN
// Under Wine the tools are the Linux ones: started by their Unix path, which
// Wine runs as it is, with the Unix names of the files.
QString unixName(const QString& path)
{
    using UnixFileName = char*(__cdecl*)(const wchar_t*);
    // Looked up once; outside Wine the function is absent and paths are returned unchanged.
    static const auto toUnix = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return path;
    char* name = toUnix(reinterpret_cast<const wchar_t*>(QFileInfo(path).absoluteFilePath().utf16()));
    if (!name)
        return path;
    const QString unix = QString::fromUtf8(name);
    // The returned buffer is released with HeapFree on the process heap once copied into a
    // QString.
    HeapFree(GetProcessHeap(), 0, name);
    return unix;
}
#endif

QString run(const QString& program, QStringList args)
{
    QProcess p;
#ifdef Q_OS_WIN
    // Wine cannot wait for a Unix process: the tool's output arrives in a
    // file whose name appears when the tool has ended.
    for (QString& arg : args) {
        // Only arguments naming existing files are converted; options and "-" stay as they are.
        if (!arg.startsWith(u'-') && QFileInfo::exists(arg))
            arg = unixName(arg);
    }
    QTemporaryDir exchange;
    const QString out = unixName(exchange.path()) + QStringLiteral("/out");
    // "$0" is the tool and "$@" its arguments; output goes to a .part file with stderr dropped,
    // then is renamed, so the out file appears only once it is complete.
    p.start(QStringLiteral("Z:/bin/sh"), QStringList{QStringLiteral("-c"),
                                                    QStringLiteral("\"$0\" \"$@\" > '%1.part' 2>/dev/null; mv '%1.part' '%1'")
                                                        .arg(out),
                                                    QStringLiteral("/usr/bin/") + program}
                                           + args);
    p.waitForFinished(60000);
    const QString result = exchange.filePath(QStringLiteral("out"));
    // Polls up to 60 s for the finished output; an empty string means it never appeared.
    if (!QTest::qWaitFor([&] { return QFile::exists(result); }, 60000))
        return QString();
    QFile file(result);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
#else
    p.start(program, args);
#endif
    // Waits up to 60 s; an empty string means the tool did not finish in time.
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString& pdf)
{
    // "-" sends the text to standard output, and -layout keeps the page's columns.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QStringList pdfFontRows(const QString& pdf)
{
    // Drops the first two lines, the table's heading and its rule, leaving one row per font.
    return run(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
}

QString pdfInfo(const QString& pdf, const QString& key)
{
    // Finds the line starting "Key:" and returns the rest, trimmed; an empty string when no line
    // matches.
    for (const QString& l : run(QStringLiteral("pdfinfo"), {pdf}).split(u'\n'))
        if (l.startsWith(key + u':'))
            return l.mid(key.size() + 1).trimmed();
    return QString();
}

int pdfPages(const QString& pdf)
{
    const QString pages = pdfInfo(pdf, QStringLiteral("Pages"));
    // -1 when no page count was printed, e.g. because the file could not be read.
    return pages.isEmpty() ? -1 : pages.toInt();
}

QSet<QString> pdfNames(const QDir& out)
{
    const QStringList names = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

QString waitForNewPdf(const QDir& out, const QString& pattern, const QSet<QString>& before)
{
    QString printed;
    const bool arrived = QTest::qWaitFor(
        [&] {
            for (const QString& name : out.entryList({pattern}, QDir::Files))
                if (!before.contains(name) && pdfPages(out.filePath(name)) >= 1) {
                    printed = out.filePath(name);
                    return true;
                }
            return false;
        },
        120000);
    return arrived ? printed : QString();
}

} // namespace testpdf
