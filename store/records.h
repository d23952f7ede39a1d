#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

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

// A field's Windows-1252 bytes as text (the record decoders' own routine).
template <int Width>
void decodeFieldText(const char* bytes, QString& into);

// A text field kept as the bytes read from the file until it is first used:
// a scan that looks only at a line's numbers never builds its texts. It reads
// as the QString it stands for (it converts to const QString&; text() for a
// QString member call) and is assigned QStrings like one.
template <int Width>
class TextField {
public:
    TextField() = default;
    TextField(const QString& text) : m_text(text) {}
    TextField(QString&& text) : m_text(std::move(text)) {}
    TextField& operator=(const QString& text)
    {
        m_text = text;
        m_pending = false;
        return *this;
    }
    TextField& operator=(QString&& text)
    {
        m_text = std::move(text);
        m_pending = false;
        return *this;
    }
    TextField& operator+=(const QString& more)
    {
        text();
        m_text += more;
        return *this;
    }

    const QString& text() const
    {
        if (m_pending) {
            decodeFieldText<Width>(m_bytes, m_text);
            m_pending = false;
        }
        return m_text;
    }
    operator const QString&() const { return text(); }
    // The QString calls made on record texts.
    qsizetype size() const { return text().size(); }
    bool isEmpty() const { return text().isEmpty(); }
    QChar at(qsizetype i) const { return text().at(i); }
    QString left(qsizetype n) const { return text().left(n); }
    QString mid(qsizetype from, qsizetype n = -1) const { return text().mid(from, n); }
    QString trimmed() const { return text().trimmed(); }
    std::string toStdString() const { return text().toStdString(); }

    // Takes the field's bytes as read; the text is built when first used.
    void setBytes(const char* bytes)
    {
        std::memcpy(m_bytes, bytes, Width);
        m_pending = true;
    }
    // The bytes as read while the text is still unused, else nullptr.
    const char* unusedBytes() const { return m_pending ? m_bytes : nullptr; }

    // One byte is one character, so equal bytes are equal texts.
    friend bool operator==(const TextField& a, const TextField& b)
    {
        if (a.m_pending && b.m_pending)
            return std::memcmp(a.m_bytes, b.m_bytes, Width) == 0;
        return a.text() == b.text();
    }
    friend bool operator==(const TextField& a, const QString& b) { return a.text() == b; }

private:
    mutable QString m_text;
    mutable bool m_pending = false;
    char m_bytes[Width] = {};
};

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

// One purchase line ("teilnehmer.dat"). The file holds many thousands and
// every window scans them all, so its texts are decoded when first used.
struct Teilnehmer {
    static constexpr int Length = 103;
    static constexpr const char* FileName = "teilnehmer.dat";

    float serien = 0.0f;           // 0
    float betrag = 0.0f;           // 4
    TextField<20> serientyp;       // 8
    TextField<1> zusatzzeichen;    // 28
    float zusatzzahl = 0.0f;       // 29
    TextField<50> name;            // 33
    int32_t mitgliedsnr = 0;       // 83
    TextField<10> geburtstag;      // 87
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
