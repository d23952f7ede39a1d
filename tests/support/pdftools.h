#pragma once
#include <QDir>
#include <QSet>
#include <QString>
#include <QStringList>

// Reading printed output back with poppler's tools, shared by every test that
// checks what reached paper.
namespace testpdf {

// The text as pdftotext lays it out; empty when the tool fails.
QString pdfText(const QString& pdf);
// One field of pdfinfo ("Pages", "Page size" ...); empty when missing.
QString pdfInfo(const QString& pdf, const QString& key);
// The page count; -1 when the file cannot be read (yet).
int pdfPages(const QString& pdf);
// The font rows of pdffonts, below its two heading lines; empty when it fails.
QStringList pdfFontRows(const QString& pdf);

// The PDF files a queue's output folder holds now.
QSet<QString> pdfNames(const QDir& out);
// Waits for a PDF matching the pattern that was not there before and has at
// least one page (the backend writes it in steps); its path, or empty.
QString waitForNewPdf(const QDir& out, const QString& pattern, const QSet<QString>& before);

} // namespace testpdf
