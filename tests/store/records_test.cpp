/*
 * Checks the fixed-length byte layout of each store record type: encoding the assigned record must
 * give exactly the listed bytes, and decoding those bytes must give the expected read-back record.
 * Numbers are stored low byte first and texts one byte per character, blank-padded or cut to their
 * width. The bytes 0x80..0x9F map to the code page's extra letters, such as € for 0x80 and Œ for
 * 0x8C. Further tests compare the favourite field's number reading with the regional parser,
 * decode short or arbitrary bytes, and decode repeatedly into one reused Teilnehmer.
 */
#include "records.h"
#include "testbytes.h"
#include "runtimeerror.h"
#include "numbers.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace store;
using testbytes::hex;
using testbytes::padded;

namespace {

// One row: the record as assigned, its bytes in the file, and the record as it reads back.
template <class R>
struct Row {
    // Label shown through SCOPED_TRACE, so a failing check names its row.
    const char* what;
    R assigned;
    QByteArray bytes;
    // Differs from assigned wherever encoding pads or cuts a text, so it is the record decode must
    // produce.
    R readBack;
};

template <class R>
void checkRows(const std::vector<Row<R>>& rows)
{
    for (const Row<R>& row : rows) {
        SCOPED_TRACE(row.what);
        // ASSERT returns from checkRows, so a byte list of the wrong length also stops the rows
        // after it.
        ASSERT_EQ(row.bytes.size(), R::Length);
        // Compared as spaced hex text so a mismatch prints readable bytes.
        EXPECT_EQ(row.assigned.encode().toHex(' '), row.bytes.toHex(' '));
        EXPECT_TRUE(R::decode(row.bytes) == row.readBack);
    }
}

// Builds the blank tail that encoding adds, e.g. blanks(32) turns the 18-character "Pokalschießen
// 2004" into its 50-character read-back.
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

} // namespace

TEST(RecordLayout, Schiessabend)
{
    // 74 bytes: a 50-byte name, a 10-byte date, two 16-bit counts, an 8-byte double and a 16-bit
    // event number.
    Schiessabend a;
    a.bezeichnung = QStringLiteral("Pokalschießen 2004");
    a.datum = QStringLiteral("12.03.2004");
    a.teilnehmerzahl = 17;
    a.serienzahl = -2;
    // 12.5 is the double 0x4029000000000000, written low byte first as 00 00 00 00 00 00 29 40.
    a.einnahmen = 12.5;
    a.veranstaltung = 300;
    Schiessabend aBack = a;
    aBack.bezeichnung += blanks(32);

    Schiessabend b;
    // 61 characters are cut to the 50-byte width, leaving the euro sign, stored as the single byte
    // 0x80, and 49 'x'.
    b.bezeichnung = QStringLiteral("€") + QString(60, QLatin1Char('x'));
    // Cut to the 10-byte date width, this reads back as "1.3.2004 a".
    b.datum = QStringLiteral("1.3.2004 abends");
    // The 16-bit limits: 32767 is FF 7F and -32768 is 00 80; veranstaltung stays 0 and is written
    // as 00 00.
    b.teilnehmerzahl = 32767;
    b.serienzahl = -32768;
    b.einnahmen = -0.25;
    Schiessabend bBack = b;
    bBack.bezeichnung = QStringLiteral("€") + QString(49, QLatin1Char('x'));
    bBack.datum = QStringLiteral("1.3.2004 a");

    checkRows<Schiessabend>({
        {"umlaut, padding, negative 16-bit, double",
         a,
         padded("Pokalschie\xDF" "en 2004", 50) + "12.03.2004" + hex("11 00 FE FF 00 00 00 00 00 00 29 40 2C 01"),
         aBack},
        {"euro sign, texts cut, 16-bit limits",
         b,
         "\x80" + QByteArray(49, 'x') + "1.3.2004 a" + hex("FF 7F 00 80 00 00 00 00 00 00 D0 BF 00 00"),
         bBack},
    });
}

TEST(RecordLayout, Mitglied)
{
    // 61 bytes: two 20-byte names, a 32-bit number, a 10-byte date, a float, a one-byte mark and a
    // 16-bit start number.
    Mitglied a;
    a.name = QStringLiteral("Müller");
    a.vorname = QStringLiteral("Hans-Jürgen");
    // 123456 is 0x0001E240, written as 40 E2 01 00.
    a.mitgliedsnr = 123456;
    a.geburtstag = QStringLiteral("12.03.1965");
    a.zusatzzahl = 7.5f;
    a.zusatzzeichen = QStringLiteral("A");
    a.startnr = 42;
    Mitglied aBack = a;
    // "Müller" has 6 characters and "Hans-Jürgen" 11, so 14 and 9 blanks fill them to 20; ü is the
    // byte 0xFC.
    aBack.name += blanks(14);
    aBack.vorname += blanks(9);

    Mitglied b;
    // 22 characters, cut to the first 20.
    b.name = QStringLiteral("Schmidt-Oberhausenerin");
    b.mitgliedsnr = -1;
    b.zusatzzahl = -1.5f;
    // The mark has one byte, so "XY" reads back as "X".
    b.zusatzzeichen = QStringLiteral("XY");
    b.startnr = -1;
    Mitglied bBack = b;
    bBack.name = QStringLiteral("Schmidt-Oberhausener");
    // Texts never assigned are written as blanks and read back as blanks, not as empty strings.
    bBack.vorname = blanks(20);
    bBack.geburtstag = blanks(10);
    bBack.zusatzzeichen = QStringLiteral("X");

    checkRows<Mitglied>({
        {"member with umlauts",
         a,
         padded("M\xFCller", 20) + padded("Hans-J\xFCrgen", 20) + hex("40 E2 01 00") + "12.03.1965"
             + hex("00 00 F0 40") + "A" + hex("2A 00"),
         aBack},
        {"cut name, empty texts, negative numbers",
         b,
         QByteArray("Schmidt-Oberhausener") + QByteArray(20, ' ') + hex("FF FF FF FF") + QByteArray(10, ' ')
             + hex("00 00 C0 BF") + "X" + hex("FF FF"),
         bBack},
    });
}

TEST(RecordLayout, Scheibe)
{
    // 42 bytes: a 30-byte text, a double and a float; 2.5 is 00 .. 04 40 and 3.0f is 00 00 40 40.
    Scheibe a;
    a.bezeichnung = QStringLiteral("Luftgewehr 10 Serien");
    a.betrag = 2.5;
    a.nachkauf = 3.0f;
    Scheibe aBack = a;
    aBack.bezeichnung += blanks(10);

    Scheibe b;
    // Ÿ is the byte 0x9F, the top of the 0x80..0x9F range; the numbers left at zero are twelve
    // zero bytes.
    b.bezeichnung = QStringLiteral("Ÿ");
    Scheibe bBack = b;
    bBack.bezeichnung += blanks(29);

    checkRows<Scheibe>({
        {"price and limit", a,
         padded("Luftgewehr 10 Serien", 30) + hex("00 00 00 00 00 00 04 40 00 00 40 40"), aBack},
        {"0x9F character, zero numbers", b, padded("\x9F", 30) + QByteArray(12, '\0'), bBack},
    });
}

TEST(RecordLayout, Veranstaltung)
{
    // 54 bytes: a 50-byte text and two 16-bit numbers; 2004 is 0x07D4, written D4 07.
    Veranstaltung a;
    a.bezeichnung = QStringLiteral("Kreismeisterschaft");
    a.mehrtaegig = 1;
    a.jahr = 2004;
    Veranstaltung aBack = a;
    aBack.bezeichnung += blanks(32);

    checkRows<Veranstaltung>({
        {"multi-day event", a, padded("Kreismeisterschaft", 50) + hex("01 00 D4 07"), aBack},
    });
}

TEST(RecordLayout, Teilnehmer)
{
    // 103 bytes: two floats, a 20-byte type, a one-byte mark, a float, a 50-byte name, a 32-bit
    // number, a 10-byte date and three 16-bit numbers.
    Teilnehmer a;
    a.serien = 3.0f;
    a.betrag = 7.5f;
    a.serientyp = QStringLiteral("Luftpistole Auflage 10er");
    a.zusatzzahl = 1.0f;
    a.name = QStringLiteral("Müller Hans");
    // 70000 is 0x00011170, written 70 11 01 00.
    a.mitgliedsnr = 70000;
    a.geburtstag = QStringLiteral("29.02.2004");
    a.abend = 7;
    a.startnr = 12;
    a.veranstaltung = 3;
    Teilnehmer aBack = a;
    // The 24-character type keeps only its first 20 characters.
    aBack.serientyp = QStringLiteral("Luftpistole Auflage ");
    // The unassigned one-byte mark is written as a blank and reads back as " ".
    aBack.zusatzzeichen = QStringLiteral(" ");
    aBack.name += blanks(39);

    checkRows<Teilnehmer>({
        {"purchase line, target type cut to 20",
         a,
         hex("00 00 40 40 00 00 F0 40") + "Luftpistole Auflage " + " " + hex("00 00 80 3F")
             + padded("M\xFCller Hans", 50) + hex("70 11 01 00") + "29.02.2004" + hex("07 00 0C 00 03 00"),
         aBack},
    });
}

TEST(RecordLayout, Favorit)
{
    // Builds a favourite with only its 8-byte text field set.
    auto fav = [](const QString& text) {
        Favorit f;
        f.mitgliedsnr = text;
        return f;
    };
    // textOf gives the digits alone; encoding pads them with blanks to 8 bytes, and a 9-digit
    // number keeps its first 8.
    checkRows<Favorit>({
        {"digits", fav(Favorit::textOf(123456)), QByteArray("123456  "), fav(QStringLiteral("123456  "))},
        {"negative", fav(Favorit::textOf(-42)), QByteArray("-42     "), fav(QStringLiteral("-42     "))},
        {"more than 8 digits are cut", fav(Favorit::textOf(123456789)), QByteArray("12345678"),
         fav(QStringLiteral("12345678"))},
    });
    EXPECT_EQ(fav(QStringLiteral("123456  ")).number(), 123456.0);
    EXPECT_EQ(fav(QStringLiteral("-42     ")).number(), -42.0);
    // A damaged favourite is no number, wherever it is read.
    for (const char* damaged : {"        ", "12abc   ", "abc     ", "\0\0\0\0\0\0\0\0"}) {
        // Stays 0 when number() throws nothing, so the check then fails.
        int error = 0;
        try {
            fav(QString::fromLatin1(damaged, 8)).number();
        } catch (const platform::RuntimeError& e) {
            error = e.number();
        }
        EXPECT_EQ(error, 13) << damaged;
    }
}

// A favourite's field read as a number: the same value or error as the
// regional reading of the field up to its first NUL.
TEST(RecordLayout, FavoritNumberAsRegional)
{
    // Keeps the default locale so it can be restored: setDefault is process-wide and would reach
    // later tests.
    const QLocale before;
    // A fixed locale makes the regional reading independent of the machine's settings.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* field;
        int size;
        double value;  // when error is 0
        int error;
    };
    // Blanks around the digits are allowed, a NUL ends the field ("12\0" "99" reads 12), a leading
    // NUL leaves an empty text, and a blank inside the digits is an error.
    const Case cases[] = {
        {"12      ", 8, 12, 0},
        {"  12    ", 8, 12, 0},
        {"      12", 8, 12, 0},
        {"012     ", 8, 12, 0},
        {"00000000", 8, 0, 0},
        {"99999999", 8, 99999999, 0},
        {"12\0\0\0\0\0\0", 8, 12, 0},
        {"12\0" "99   ", 8, 12, 0},
        {"12abc   ", 8, 0, 13},
        {"12 3    ", 8, 0, 13},
        {"        ", 8, 0, 13},
        {"\0" "12     ", 8, 0, 13},
        {"", 0, 0, 13},
    };
    // Returns the error number, or 0 after storing the value, so both readings are compared the
    // same way.
    auto read = [](auto&& reading, double& value) {
        try {
            value = reading();
        } catch (const platform::RuntimeError& e) {
            return int(e.number());
        }
        return 0;
    };
    for (const Case& c : cases) {
        Favorit f;
        f.mitgliedsnr = QString::fromLatin1(c.field, c.size);
        // Preset to -1 so a reading that stores nothing shows up.
        double value = -1;
        const int error = read([&] { return f.number(); }, value);
        EXPECT_EQ(error, c.error) << c.field;
        if (c.error == 0) {
            EXPECT_EQ(value, c.value) << c.field;
        }
        double regional = -1;
        // The regional reading gets the text up to the first NUL, or all of it when there is none.
        const qsizetype nul = f.mitgliedsnr.indexOf(QChar(u'\0'));
        const int regionalError
            = read([&] { return platform::toDoubleRegional(nul < 0 ? f.mitgliedsnr : f.mitgliedsnr.left(nul)); }, regional);
        // Both readings must fail together with the same number, or succeed with the same value.
        EXPECT_EQ(error, regionalError) << c.field;
        if (error == 0) {
            EXPECT_EQ(value, regional) << c.field;
        }
    }
    QLocale::setDefault(before);
}

TEST(RecordLayout, Startnummer)
{
    Startnummer a;
    a.mitgliedsnr = 123456;
    a.startnr = 300;
    Startnummer b;
    b.mitgliedsnr = -2;
    b.startnr = -32768;
    checkRows<Startnummer>({
        {"pair", a, hex("40 E2 01 00 2C 01"), a},
        {"negative", b, hex("FE FF FF FF 00 80"), b},
    });
}

TEST(RecordLayout, ShortAndGarbageBytesDecode)
{
    // Missing bytes read as zero bytes.
    const Startnummer s = Startnummer::decode(hex("01 02 03"));
    // The three bytes 01 02 03 fill the low bytes of the 32-bit number, giving 0x030201; the start
    // number comes from missing bytes only and is 0.
    EXPECT_EQ(s.mitgliedsnr, 0x030201);
    EXPECT_EQ(s.startnr, 0);
    // An empty input gives a name of 50 NUL characters, not blanks, and a zero double.
    const Schiessabend e = Schiessabend::decode(QByteArray());
    EXPECT_EQ(e.bezeichnung, QString(50, QChar(0)));
    EXPECT_EQ(e.einnahmen, 0.0);

    // Every byte value decodes, and encodes back to the same bytes.
    QByteArray all(Teilnehmer::Length, '\0');
    // Bytes 0x7F..0xE5 over the 103 positions, with char wrapping above 0x7F.
    for (int i = 0; i < all.size(); ++i)
        all[i] = char(0x7F + i);
    EXPECT_EQ(Teilnehmer::decode(all).encode().toHex(), all.toHex());
    // A byte of 0x80..0x9F is found wherever it stands in a field.
    for (int pos : {0, 7, 8, 15, 47, 48, 49}) {
        SCOPED_TRACE(pos);
        QByteArray bytes = QByteArray(50, 'a') + QByteArray(4, '\0');
        bytes[pos] = '\x8C';
        const QString name = Veranstaltung::decode(bytes).bezeichnung;
        // 0x8C decodes to U+0152 and the other 49 bytes stay 'a'.
        EXPECT_EQ(name.at(pos), QChar(0x0152));
        EXPECT_EQ(name.count(QLatin1Char('a')), 49);
    }
    // Runs of 50 bytes from 0, 0x80 and 0x9A: 0x00..0x31, 0x80..0xB1 and 0x9A..0xCB, each required
    // to encode back unchanged.
    for (int start : {0, 0x80, 0x9A}) {
        QByteArray texts(Veranstaltung::Length, '\0');
        for (int i = 0; i < 50; ++i)
            texts[i] = char(start + i);
        EXPECT_EQ(Veranstaltung::decode(texts).encode().toHex(), texts.toHex());
    }
}

// Purchase lines are scanned into one current record whose texts are built
// when first used: whatever was read before, and whether or not a text was
// used, every field reads as its bytes decode, and a line written back
// untouched keeps its bytes.
TEST(RecordLayout, TeilnehmerTextsFromAScan)
{
    // Each line gives the four text fields' bytes and the texts they must decode to.
    struct Line {
        const char* what;
        QByteArray serientyp, zusatzzeichen, name, geburtstag; // the field bytes
        QString serientypText, zusatzzeichenText, nameText, geburtstagText;
    };
    const QString nuls40(40, QChar(0));
    const Line lines[] = {
        {"blank-padded type, NUL-padded name",
         padded("Luftgewehr", 20), "A", "Meier Anna" + QByteArray(40, '\0'), "01.02.1960",
         QStringLiteral("Luftgewehr") + QString(10, u' '), QStringLiteral("A"), QStringLiteral("Meier Anna") + nuls40,
         QStringLiteral("01.02.1960")},
        {"bytes 0x80..0x9F at the end of every field, undefined ones included",
         padded("Luft", 19) + "\x80", "\x9C", padded("\x8A\x81", 49) + "\x9F", "01.02.196\x8D",
         QStringLiteral("Luft") + QString(15, u' ') + QStringLiteral("€"), QStringLiteral("œ"),
         QStringLiteral("Š") + QChar(0x81) + QString(47, u' ') + QStringLiteral("Ÿ"),
         QStringLiteral("01.02.196") + QChar(0x8D)},
        {"every field full, Latin-1 letters",
         "Luftpistole Auflage!", "\xFC", "M\xFCller-L\xFC" "denscheid Hans-J\xFCrgen \xA0\xFF" + QByteArray(17, 'x'),
         "31.12.1999",
         QStringLiteral("Luftpistole Auflage!"), QStringLiteral("ü"),
         QStringLiteral("Müller-Lüdenscheid Hans-Jürgen ") + QChar(0xA0) + QStringLiteral("ÿ") + QString(17, u'x'),
         QStringLiteral("31.12.1999")},
        {"a gap: zero bytes", QByteArray(20, '\0'), QByteArray(1, '\0'), QByteArray(50, '\0'), QByteArray(10, '\0'),
         QString(20, QChar(0)), QString(1, QChar(0)), QString(50, QChar(0)), QString(10, QChar(0))},
    };
    // Surrounds the four text fields with the same fixed numbers as the layout test above, giving
    // 103 bytes when the fields have their full widths.
    auto bytesOf = [](const Line& l) {
        return hex("00 00 40 40 00 00 F0 40") + l.serientyp + l.zusatzzeichen + hex("00 00 80 3F") + l.name
               + hex("70 11 01 00") + l.geburtstag + hex("07 00 0C 00 03 00");
    };
    // Also checks three numbers, so reading texts cannot disturb the fields around them.
    auto expectTexts = [](const Teilnehmer& t, const Line& l) {
        EXPECT_TRUE(t.serientyp == l.serientypText);
        EXPECT_TRUE(t.zusatzzeichen == l.zusatzzeichenText);
        EXPECT_TRUE(t.name == l.nameText);
        EXPECT_TRUE(t.geburtstag == l.geburtstagText);
        EXPECT_EQ(t.serien, 3.0f);
        EXPECT_EQ(t.mitgliedsnr, 70000);
        EXPECT_EQ(t.veranstaltung, 3);
    };

    // Every order of lines: each one read over each other, with the texts
    // of the one before used or not.
    for (const Line& before : lines) {
        for (const Line& line : lines) {
            // 4 lines read over 4 earlier lines, with and without use, give 32 runs.
            for (bool usedBefore : {false, true}) {
                SCOPED_TRACE(std::string(before.what) + " / " + line.what + (usedBefore ? " / used" : ""));
                const QByteArray bytes = bytesOf(line);
                ASSERT_EQ(bytes.size(), Teilnehmer::Length);
                Teilnehmer current;
                // Decodes from a raw pointer and length into the existing record, as a scan reuses
                // one current record.
                Teilnehmer::decode(bytesOf(before).constData(), Teilnehmer::Length, current);
                // Reading the texts here makes them built before the next line is decoded over
                // them.
                if (usedBefore)
                    expectTexts(current, before);
                const Teilnehmer kept = current; // a copy keeps what it held
                Teilnehmer::decode(bytes.constData(), bytes.size(), current);
                // Encoded before any of the new line's texts are read.
                EXPECT_EQ(current.encode().toHex(' '), bytes.toHex(' ')) << "written back untouched";
                expectTexts(current, line);
                EXPECT_EQ(current.encode().toHex(' '), bytes.toHex(' ')) << "written back after use";
                // The copy taken before the second decode must still give the earlier line's
                // texts.
                expectTexts(kept, before);
                // Reusing the record must give the same result as a fresh decode.
                EXPECT_TRUE(current == Teilnehmer::decode(bytes));
            }
        }
    }

    // A changed text is written as assigned, the others as read.
    Teilnehmer t = Teilnehmer::decode(bytesOf(lines[1]));
    // Only the name is assigned; encoding pads it to 50 bytes.
    t.name = QStringLiteral("Schulz Eva");
    // The other texts, including the undefined bytes 0x81 and 0x8D of lines[1], are written back
    // exactly as read.
    EXPECT_EQ(t.encode().toHex(' '),
              (hex("00 00 40 40 00 00 F0 40") + lines[1].serientyp + lines[1].zusatzzeichen + hex("00 00 80 3F")
               + padded("Schulz Eva", 50) + hex("70 11 01 00") + lines[1].geburtstag + hex("07 00 0C 00 03 00"))
                  .toHex(' '));
    // The assigned name makes the record differ from the one decoded from the original bytes.
    EXPECT_FALSE(t == Teilnehmer::decode(bytesOf(lines[1])));
}
