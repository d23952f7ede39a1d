#pragma once
#include <QLocale>

// The regional settings the program formats and reads numbers and dates with.
namespace platform {

// The user's settings; where the system gives none (the C or POSIX locale)
// German ones, as the program speaks only German.
QLocale regionalSettingsFor(const QLocale& system);

// Makes regionalSettingsFor(QLocale::system()) Qt's default locale.
void applyRegionalSettings();

} // namespace platform
