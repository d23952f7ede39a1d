#include "records.h"

#include "cp1252.h"
#include "fieldtext.h"
#include "numbers.h"

#include <QLocale>
#include <QtEndian>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace store {
namespace {

// Fills one record's bytes field by field, in layout order.
class Encoder {
public:
    explicit Encoder(int length) : m_bytes(length, '\0') {}

    void text(const QString& value, int width)
    {
        // Characters below 0x80 are their own bytes: the common case needs no conversion.
        const qsizetype n = std::min<qsizetype>(value.size(), width);
        const char16_t* chars = reinterpret_cast<const char16_t*>(value.constData());
        qsizetype plain = 0;
        while (plain < n && chars[plain] < 0x80)
            ++plain;
        if (plain == n) {
            char* out = m_bytes.data() + m_pos;
            for (qsizetype i = 0; i < n; ++i)
                out[i] = char(chars[i]);
            std::memset(out + n, ' ', size_t(width - n));
            m_pos += width;
            return;
        }
        QByteArray bytes = platform::toCp1252(value);
        if (bytes.size() > width)
            bytes.truncate(width);
        char* out = m_bytes.data() + m_pos;
        std::memcpy(out, bytes.constData(), size_t(bytes.size()));
        std::memset(out + bytes.size(), ' ', size_t(width - bytes.size()));
        m_pos += width;
    }
    // A field never used since it was read goes back as the bytes it came from.
    template <int Width>
    void text(const TextField<Width>& field, int width)
    {
        Q_ASSERT(width == Width);
        if (const char* bytes = field.unusedBytes()) {
            std::memcpy(m_bytes.data() + m_pos, bytes, size_t(Width));
            m_pos += Width;
        } else {
            text(field.text(), width);
        }
    }
    void i16(int16_t v) { put(qToLittleEndian(v)); }
    void i32(int32_t v) { put(qToLittleEndian(v)); }
    void f32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put(qToLittleEndian(bits));
    }
    void f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        put(qToLittleEndian(bits));
    }
    QByteArray done()
    {
        Q_ASSERT(m_pos == m_bytes.size());
        return m_bytes;
    }

private:
    template <class T>
    void put(T v)
    {
        std::memcpy(m_bytes.data() + m_pos, &v, sizeof v);
        m_pos += int(sizeof v);
    }

    QByteArray m_bytes;
    int m_pos = 0;
};

// Does the text hold a byte of 0x80..0x9F (top three bits 100)? Eight bytes at a time.
bool hasCp1252Specials(const char* p, int width)
{
    constexpr uint64_t Ones = 0x0101010101010101ULL;
    constexpr uint64_t Highs = 0x8080808080808080ULL;
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        const uint64_t y = (w & 0xE0E0E0E0E0E0E0E0ULL) ^ Highs; // zero byte where 100xxxxx
        if ((y - Ones) & ~y & Highs)
            return true;
    }
    for (; i < width; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b >= 0x80 && b <= 0x9F)
            return true;
    }
    return false;
}

// A field's Latin-1 bytes widened to UTF-16, in whole vectors (the last one
// overlapping the one before, so no byte-by-byte tail); false, with nothing
// written, when a byte of 0x80..0x9F turns up, where Windows-1252 differs.
template <int Width>
[[gnu::always_inline]] inline bool widenLatin1(const char* p, char16_t* out)
{
#ifdef __SSE2__
    if constexpr (Width >= 8) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i top3 = _mm_set1_epi8(char(0xE0));
        const __m128i c1 = _mm_set1_epi8(char(0x80));
        constexpr int Step = Width >= 16 ? 16 : 8;
        constexpr int Steps = (Width + Step - 1) / Step;
        __m128i v[Steps];
        __m128i special = zero;
        for (int k = 0; k < Steps; ++k) {
            const int at = k + 1 < Steps ? k * Step : Width - Step;
            if constexpr (Step == 16)
                v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            else
                v[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at));
            special = _mm_or_si128(special, _mm_cmpeq_epi8(_mm_and_si128(v[k], top3), c1));
        }
        if (_mm_movemask_epi8(special) != 0)
            return false;
        for (int k = 0; k < Steps; ++k) {
            const int at = k + 1 < Steps ? k * Step : Width - Step;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(v[k], zero));
            if constexpr (Step == 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(v[k], zero));
        }
        return true;
    }
#endif
    for (int i = 0; i < Width; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b >= 0x80 && b <= 0x9F)
            return false;
    }
    for (int i = 0; i < Width; ++i)
        out[i] = static_cast<unsigned char>(p[i]);
    return true;
}

// One record's bytes, whole: bytes beyond what was read count as zero.
class WholeRecord {
public:
    WholeRecord(const char* data, qsizetype size, int length)
    {
        if (size >= length) {
            m_data = data;
        } else {
            std::memset(m_buffer, 0, sizeof m_buffer);
            if (size > 0)
                std::memcpy(m_buffer, data, size_t(size));
            m_data = m_buffer;
        }
    }
    const char* data() const { return m_data; }

private:
    const char* m_data = nullptr;
    char m_buffer[128];
};

// Takes one record's bytes apart, field by field in layout order. It holds no
// more than a position, so the compiler turns every field into a fixed offset.
class Decoder {
public:
    explicit Decoder(const WholeRecord& record) : m_data(record.data()) {}
    explicit Decoder(const char* whole) : m_data(whole) {}

    // A text into a string that may already hold one: a string nobody else
    // shares keeps its memory, so a scan through a current record allocates nothing.
    template <int Width>
    void text(QString& into)
    {
        const char* p = m_data + m_pos;
        m_pos += Width;
        if (into.size() == Width ? into.isDetached() : into.isDetached() && into.capacity() >= Width) {
            if (into.size() != Width)
                into.resize(Width);
            // Detached, so its memory may be written without another check.
            if (widenLatin1<Width>(p, into.data_ptr().data()))
                return;
        } else if (!hasCp1252Specials(p, Width)) {
            into = QString::fromLatin1(p, Width);
            return;
        }
        into = platform::fromCp1252(p, Width);
    }
    // The bytes only, decoded when the text is first used.
    template <int Width>
    void text(TextField<Width>& into)
    {
        into.setBytes(m_data + m_pos);
        m_pos += Width;
    }
    int16_t i16() { return qFromLittleEndian(get<int16_t>()); }
    int32_t i32() { return qFromLittleEndian(get<int32_t>()); }
    float f32()
    {
        const uint32_t bits = qFromLittleEndian(get<uint32_t>());
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    double f64()
    {
        const uint64_t bits = qFromLittleEndian(get<uint64_t>());
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }

private:
    template <class T>
    T get()
    {
        T v;
        std::memcpy(&v, m_data + m_pos, sizeof v);
        m_pos += int(sizeof v);
        return v;
    }

    const char* m_data;
    int m_pos = 0;
};

} // namespace

template <int Width>
void decodeFieldText(const char* bytes, QString& into)
{
    Decoder(bytes).text<Width>(into);
}
template void decodeFieldText<20>(const char*, QString&);
template void decodeFieldText<1>(const char*, QString&);
template void decodeFieldText<50>(const char*, QString&);
template void decodeFieldText<10>(const char*, QString&);

QString fitText(const QString& text, int width)
{
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QByteArray Schiessabend::encode() const
{
    Encoder e(Length);
    e.text(bezeichnung, 50);
    e.text(datum, 10);
    e.i16(teilnehmerzahl);
    e.i16(serienzahl);
    e.f64(einnahmen);
    e.i16(veranstaltung);
    return e.done();
}

Schiessabend Schiessabend::decode(const char* data, qsizetype size)
{
    Schiessabend r;
    decode(data, size, r);
    return r;
}

void Schiessabend::decode(const char* data, qsizetype size, Schiessabend& into)
{
    const WholeRecord whole(data, size, Length);
    Decoder d(whole);
    d.text<50>(into.bezeichnung);
    d.text<10>(into.datum);
    into.teilnehmerzahl = d.i16();
    into.serienzahl = d.i16();
    into.einnahmen = d.f64();
    into.veranstaltung = d.i16();
}

QByteArray Mitglied::encode() const
{
    Encoder e(Length);
    e.text(name, 20);
    e.text(vorname, 20);
    e.i32(mitgliedsnr);
    e.text(geburtstag, 10);
    e.f32(zusatzzahl);
    e.text(zusatzzeichen, 1);
    e.i16(startnr);
    return e.done();
}

Mitglied Mitglied::decode(const char* data, qsizetype size)
{
    Mitglied r;
    decode(data, size, r);
    return r;
}

void Mitglied::decode(const char* data, qsizetype size, Mitglied& into)
{
    const WholeRecord whole(data, size, Length);
    Decoder d(whole);
    d.text<20>(into.name);
    d.text<20>(into.vorname);
    into.mitgliedsnr = d.i32();
    d.text<10>(into.geburtstag);
    into.zusatzzahl = d.f32();
    d.text<1>(into.zusatzzeichen);
    into.startnr = d.i16();
}

QByteArray Scheibe::encode() const
{
    Encoder e(Length);
    e.text(bezeichnung, 30);
    e.f64(betrag);
    e.f32(nachkauf);
    return e.done();
}

Scheibe Scheibe::decode(const char* data, qsizetype size)
{
    Scheibe r;
    decode(data, size, r);
    return r;
}

void Scheibe::decode(const char* data, qsizetype size, Scheibe& into)
{
    const WholeRecord whole(data, size, Length);
    Decoder d(whole);
    d.text<30>(into.bezeichnung);
    into.betrag = d.f64();
    into.nachkauf = d.f32();
}

QByteArray Veranstaltung::encode() const
{
    Encoder e(Length);
    e.text(bezeichnung, 50);
    e.i16(mehrtaegig);
    e.i16(jahr);
    return e.done();
}

Veranstaltung Veranstaltung::decode(const char* data, qsizetype size)
{
    Veranstaltung r;
    decode(data, size, r);
    return r;
}

void Veranstaltung::decode(const char* data, qsizetype size, Veranstaltung& into)
{
    const WholeRecord whole(data, size, Length);
    Decoder d(whole);
    d.text<50>(into.bezeichnung);
    into.mehrtaegig = d.i16();
    into.jahr = d.i16();
}

QByteArray Teilnehmer::encode() const
{
    Encoder e(Length);
    e.f32(serien);
    e.f32(betrag);
    e.text(serientyp, 20);
    e.text(zusatzzeichen, 1);
    e.f32(zusatzzahl);
    e.text(name, 50);
    e.i32(mitgliedsnr);
    e.text(geburtstag, 10);
    e.i16(abend);
    e.i16(startnr);
    e.i16(veranstaltung);
    return e.done();
}

Teilnehmer Teilnehmer::decode(const char* data, qsizetype size)
{
    Teilnehmer r;
    decode(data, size, r);
    return r;
}

void Teilnehmer::decode(const char* data, qsizetype size, Teilnehmer& into)
{
    const WholeRecord whole(data, size, Length);
    Decoder d(whole);
    into.serien = d.f32();
    into.betrag = d.f32();
    d.text(into.serientyp);
    d.text(into.zusatzzeichen);
    into.zusatzzahl = d.f32();
    d.text(into.name);
    into.mitgliedsnr = d.i32();
    d.text(into.geburtstag);
    into.abend = d.i16();
    into.startnr = d.i16();
    into.veranstaltung = d.i16();
}

double Favorit::number() const
{
    // One reading for the list, the take-over and the compaction alike, so a
    // damaged favourite is reported wherever it is met (error 13).
    const QStringView text = shownView(mitgliedsnr);
    // The usual field, digits with blanks around them, read here directly: the
    // regional reading gives the same number for it wherever the digits are
    // the plain ones. Anything else goes the regional way.
    const QStringView digits = blanksTrimmed(text);
    if (!digits.isEmpty() && digits.size() <= 15) {
        double value = 0.0;
        qsizetype i = 0;
        for (; i < digits.size(); ++i) {
            const char16_t c = digits[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            value = value * 10.0 + double(c - u'0');
        }
        if (i == digits.size() && QLocale().zeroDigit() == u"0")
            return value;
    }
    return platform::toDoubleRegional(text.toString());
}

QByteArray Favorit::encode() const
{
    Encoder e(Length);
    e.text(mitgliedsnr, 8);
    return e.done();
}

Favorit Favorit::decode(const char* data, qsizetype size)
{
    Favorit r;
    decode(data, size, r);
    return r;
}

void Favorit::decode(const char* data, qsizetype size, Favorit& into)
{
    const WholeRecord whole(data, size, Length);
    Decoder d(whole);
    d.text<8>(into.mitgliedsnr);
}

QByteArray Startnummer::encode() const
{
    Encoder e(Length);
    e.i32(mitgliedsnr);
    e.i16(startnr);
    return e.done();
}

Startnummer Startnummer::decode(const char* data, qsizetype size)
{
    Startnummer r;
    decode(data, size, r);
    return r;
}

void Startnummer::decode(const char* data, qsizetype size, Startnummer& into)
{
    const WholeRecord whole(data, size, Length);
    Decoder d(whole);
    into.mitgliedsnr = d.i32();
    into.startnr = d.i16();
}

} // namespace store
