#pragma once
#include <QByteArray>
#include <QString>

#include "fieldtext.h"

// Text helpers the report generators share.
namespace reports {

using store::shownText;
using store::trimBlanks;
// shownText, then trimBlanks.
QString trimmedField(const QString& text);

// Names sort by the byte values of the code page the files are written in
// (their bytes as stored), so "Zander" comes before "Ötzel" and "Š" stands
// where that code page puts it.
bool lessByCodePage(const QByteArray& a, const QByteArray& b);

} // namespace reports
