/*
 * Builds the exception the program raises for run-time errors, with a German text chosen by number
 * when no description is given. raiseError constructs it and throws it.
 */
#include "runtimeerror.h"

#include <QHash>

namespace platform {

QString RuntimeError::standardDescription(int number)
{
    // The table is built once, on the first call; C++ makes that first initialisation thread-safe.
    static const QHash<int, QString> texts = {
        {3, QStringLiteral("Return ohne GoSub")},
        {5, QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument")},
        {6, QStringLiteral("Überlauf")},
        {7, QStringLiteral("Nicht genügend Speicher")},
        {9, QStringLiteral("Index außerhalb des gültigen Bereichs")},
        {11, QStringLiteral("Division durch Null")},
        {13, QStringLiteral("Typen unverträglich")},
        {52, QStringLiteral("Dateiname oder -nummer falsch")},
        {53, QStringLiteral("Datei nicht gefunden")},
        {54, QStringLiteral("Dateimodus falsch")},
        {55, QStringLiteral("Datei bereits geöffnet")},
        {57, QStringLiteral("Geräte-E/A-Fehler")},
        {58, QStringLiteral("Datei existiert bereits")},
        {59, QStringLiteral("Falsche Datensatzlänge")},
        {61, QStringLiteral("Datenträger voll")},
        {62, QStringLiteral("Einlesen hinter Dateiende")},
        {63, QStringLiteral("Falsche Datensatznummer")},
        {67, QStringLiteral("Zu viele Dateien")},
        {68, QStringLiteral("Gerät nicht verfügbar")},
        {70, QStringLiteral("Zugriff verweigert")},
        {71, QStringLiteral("Datenträger nicht bereit")},
        {75, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei")},
        {76, QStringLiteral("Pfad nicht gefunden")},
        {91, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt")},
        {380, QStringLiteral("Ungültiger Eigenschaftswert")},
        {481, QStringLiteral("Ungültiges Bild")},
        {482, QStringLiteral("Druckerfehler")},
    };
    const auto it = texts.constFind(number);
    if (it != texts.constEnd())
        return *it;
    // Any number not in the table gets this general text, 1000 for example.
    return QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
}

// An empty description is replaced by the standard text for the number. The what() text is kept as
// a UTF-8 std::string member so its pointer stays valid as long as the exception: number 6 with no
// description gives "6 (Überlauf)".
RuntimeError::RuntimeError(int number, const QString& description)
    : m_number(number)
    , m_description(description.isEmpty() ? standardDescription(number) : description)
    , m_what(QStringLiteral("%1 (%2)").arg(number).arg(m_description).toStdString())
{
}

void raiseError(int number, const QString& description)
{
    throw RuntimeError(number, description);
}

} // namespace platform
