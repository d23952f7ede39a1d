#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Dates with the user's regional settings (Qt's default locale).
namespace platform {

// Does the text read as a date under the regional settings?
// German: "1.3.2004" does, "31.02.2004" does not.
bool isDate(const QString& text);
// The date read as isDate reads it; error 13 when it is none.
QDate toDate(const QString& text);

QString formatDdMmYyyy(const QDate& date);              // "dd.mm.yyyy"
QString formatDdMmYyyyHhMm(const QDateTime& dateTime);  // "dd.mm.yyyy hh:mm"
QString formatHhMmSs(const QTime& time);                // "hh:mm:ss"
QString formatMmDdYyyy(const QDate& date);              // "mm-dd-yyyy" whatever the locale
QString formatShortDate(const QDate& date);             // the regional short date

} // namespace platform
