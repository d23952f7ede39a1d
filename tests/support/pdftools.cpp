#include "pdftools.h"

#include <QProcess>
#include <QTest>

namespace testpdf {

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString& pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QStringList pdfFontRows(const QString& pdf)
{
    return run(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
}

QString pdfInfo(const QString& pdf, const QString& key)
{
    for (const QString& l : run(QStringLiteral("pdfinfo"), {pdf}).split(u'\n'))
        if (l.startsWith(key + u':'))
            return l.mid(key.size() + 1).trimmed();
    return QString();
}

int pdfPages(const QString& pdf)
{
    const QString pages = pdfInfo(pdf, QStringLiteral("Pages"));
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
