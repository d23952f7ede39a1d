#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// The seven record types of the data files. Each is a plain structure with
// the fields of the file layout; encode() gives the exact bytes of one record
// (packed, little-endian, Windows-1252 text) and decode() takes them back.
//
// Text fields: a text is placed left-aligned, blank-padded on the right when
// shorter and cut on the right when longer - this happens in encode(), so a
// field assigned in memory keeps what was assigned until it is written.
// decode() returns every character of the field, padding blanks included;
// trim where a field is shown.
//
// decode() accepts fewer bytes than a record holds (the missing ones read as
// zero bytes), so a record is always taken as it is read.
namespace store {

// One shooting evening ("Kassenbuch.dat").
struct Schiessabend {
    static constexpr int Length = 74;
    static constexpr const char* FileName = "Kassenbuch.dat";

    QString bezeichnung;           // 0, 50 characters
    QString datum;                 // 50, 10 characters
    int16_t teilnehmerzahl = 0;    // 60
    int16_t serienzahl = 0;        // 62
    double einnahmen = 0.0;        // 64
    int16_t veranstaltung = 0;     // 72

    QByteArray encode() const;
    static Schiessabend decode(const char* data, qsizetype size);
    static Schiessabend decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }
    // The same into an existing record, reusing the memory of its texts.
    static void decode(const char* data, qsizetype size, Schiessabend& into);
    bool operator==(const Schiessabend&) const = default;
};

// One club member ("mitglieder.dat").
struct Mitglied {
    static constexpr int Length = 61;
    static constexpr const char* FileName = "mitglieder.dat";

    QString name;                  // 0, 20 characters
    QString vorname;               // 20, 20 characters
    int32_t mitgliedsnr = 0;       // 40
    QString geburtstag;            // 44, 10 characters
    float zusatzzahl = 0.0f;       // 54
    QString zusatzzeichen;         // 58, 1 character
    int16_t startnr = 0;           // 59

    QByteArray encode() const;
    static Mitglied decode(const char* data, qsizetype size);
    static Mitglied decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }
    // The same into an existing record, reusing the memory of its texts.
    static void decode(const char* data, qsizetype size, Mitglied& into);
    bool operator==(const Mitglied&) const = default;
};

// One target type with its price ("scheiben.dat").
struct Scheibe {
    static constexpr int Length = 42;
    static constexpr const char* FileName = "scheiben.dat";

    QString bezeichnung;           // 0, 30 characters
    double betrag = 0.0;           // 30
    float nachkauf = 0.0f;         // 38

    QByteArray encode() const;
    static Scheibe decode(const char* data, qsizetype size);
    static Scheibe decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }
    // The same into an existing record, reusing the memory of its texts.
    static void decode(const char* data, qsizetype size, Scheibe& into);
    bool operator==(const Scheibe&) const = default;
};

// One event ("veranstaltung.dat").
struct Veranstaltung {
    static constexpr int Length = 54;
    static constexpr const char* FileName = "veranstaltung.dat";

    QString bezeichnung;           // 0, 50 characters
    int16_t mehrtaegig = 0;        // 50
    int16_t jahr = 0;              // 52

    QByteArray encode() const;
    static Veranstaltung decode(const char* data, qsizetype size);
    static Veranstaltung decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }
    // The same into an existing record, reusing the memory of its texts.
    static void decode(const char* data, qsizetype size, Veranstaltung& into);
    bool operator==(const Veranstaltung&) const = default;
};

// One purchase line ("teilnehmer.dat").
struct Teilnehmer {
    static constexpr int Length = 103;
    static constexpr const char* FileName = "teilnehmer.dat";

    float serien = 0.0f;           // 0
    float betrag = 0.0f;           // 4
    QString serientyp;             // 8, 20 characters
    QString zusatzzeichen;         // 28, 1 character
    float zusatzzahl = 0.0f;       // 29
    QString name;                  // 33, 50 characters
    int32_t mitgliedsnr = 0;       // 83
    QString geburtstag;            // 87, 10 characters
    int16_t abend = 0;             // 97
    int16_t startnr = 0;           // 99
    int16_t veranstaltung = 0;     // 101

    QByteArray encode() const;
    static Teilnehmer decode(const char* data, qsizetype size);
    static Teilnehmer decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }
    // The same into an existing record, reusing the memory of its texts.
    static void decode(const char* data, qsizetype size, Teilnehmer& into);
    bool operator==(const Teilnehmer&) const = default;
};

// One favourite ("favoriten.dat"): the member number as text.
struct Favorit {
    static constexpr int Length = 8;
    static constexpr const char* FileName = "favoriten.dat";

    QString mitgliedsnr;           // 0, 8 characters

    // The text written for a member number: decimal digits, "-" first when negative.
    static QString textOf(int32_t number) { return QString::number(number); }
    // The member number the text stands for, read with the regional settings;
    // error 13 when the text is no number.
    double number() const;

    QByteArray encode() const;
    static Favorit decode(const char* data, qsizetype size);
    static Favorit decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }
    // The same into an existing record, reusing the memory of its texts.
    static void decode(const char* data, qsizetype size, Favorit& into);
    bool operator==(const Favorit&) const = default;
};

// One entry of the start-number table ("startnr.dat").
struct Startnummer {
    static constexpr int Length = 6;
    static constexpr const char* FileName = "startnr.dat";

    int32_t mitgliedsnr = 0;       // 0
    int16_t startnr = 0;           // 4

    QByteArray encode() const;
    static Startnummer decode(const char* data, qsizetype size);
    static Startnummer decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }
    // The same into an existing record, reusing the memory of its texts.
    static void decode(const char* data, qsizetype size, Startnummer& into);
    bool operator==(const Startnummer&) const = default;
};

// A text as a field of the given width stores it: cut, or blank-padded.
QString fitText(const QString& text, int width);

} // namespace store
