#pragma once
// What the cash book's frames share: the module name of its procedures, the
// row texts built in reused buffers, raw fields of records and the placing of
// controls in twips. Only the files of Form2 include it.
#include "fieldtext.h"
#include "listview.h"
#include "lvwhelpers.h"
#include "records.h"
#include "units.h"

#include <QByteArrayView>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QVarLengthArray>
#include <QtEndian>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace cashbook::form2parts {

inline const QString Module = QStringLiteral("Form2");

// Texts written into a buffer that a fill reuses row after row.
template <qsizetype N>
using TextBuffer = QVarLengthArray<char16_t, N>;

template <qsizetype N>
QStringView viewOf(const TextBuffer<N>& text)
{
    return QStringView(text.data(), text.size());
}

template <qsizetype N>
QString textOf(const TextBuffer<N>& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), text.size());
}

// Surname trimmed, one blank, the first name as stored (each up to a NUL).
template <qsizetype N>
void writeDisplayName(TextBuffer<N>& out, const store::Mitglied& m)
{
    const QStringView name = store::blanksTrimmed(store::shownView(m.name));
    const QStringView vorname = store::shownView(m.vorname);
    out.resize(name.size() + 1 + vorname.size());
    char16_t* to = out.data();
    if (!name.isEmpty())
        std::memcpy(to, name.data(), size_t(name.size()) * sizeof(char16_t));
    to[name.size()] = u' ';
    if (!vorname.isEmpty())
        std::memcpy(to + name.size() + 1, vorname.data(), size_t(vorname.size()) * sizeof(char16_t));
}


// A whole number in decimal, as QString::number writes it, with an optional
// first character before it.
template <qsizetype N>
void writeDecimal(TextBuffer<N>& out, qint64 value, char16_t before = 0)
{
    char16_t text[24];
    char16_t* const end = text + 24;
    char16_t* at = end;
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--at = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (value < 0)
        *--at = u'-';
    if (before)
        *--at = before;
    out.resize(end - at);
    std::memcpy(out.data(), at, size_t(end - at) * sizeof(char16_t));
}

inline QString decimalText(qint64 value, char16_t before = 0)
{
    TextBuffer<24> text;
    writeDecimal(text, value, before);
    return textOf(text);
}

// A member's row of the favourites and the member search: key "k" + record,
// start number, name. The texts go to the list as views of buffers kept
// from row to row, so a row of a large fill allocates only what it keeps.
class MemberRow {
public:
    QTreeWidgetItem* addTo(listview::ListView* list, qint64 record, const store::Mitglied& m)
    {
        writeDecimal(m_key, record, u'k');
        writeDecimal(m_startnr, m.startnr);
        writeDisplayName(m_name, m);
        return listview::lvwAddTextRow(list, 1, viewOf(m_key), viewOf(m_startnr), viewOf(m_name));
    }

private:
    TextBuffer<24> m_key;
    TextBuffer<24> m_startnr;
    TextBuffer<64> m_name;
};

// A list row's key: "k" and the record number.
inline QString rowKey(qint64 record)
{
    return decimalText(record, u'k');
}

// Fields of a record's raw bytes, read without decoding the whole record
// (the scans of the purchase lines look at a few numbers of every line).
inline int16_t rawInt16(QByteArrayView bytes, int offset)
{
    if (bytes.size() < offset + 2)
        return 0;
    return qFromLittleEndian<int16_t>(bytes.constData() + offset);
}

inline int32_t rawInt32(QByteArrayView bytes, int offset)
{
    if (bytes.size() < offset + 4)
        return 0;
    return qFromLittleEndian<int32_t>(bytes.constData() + offset);
}

// Offsets in a purchase line and a member record.
constexpr int TeilnehmerMitgliedsnr = 83;
constexpr int TeilnehmerAbend = 97;
constexpr int TeilnehmerVeranstaltung = 101;
constexpr int MitgliedMitgliedsnr = 40;

QFont arial(double points, bool bold = false);
// A caption's size as adjustSize makes it, laid out once for every window.
void adjustCaption(QLabel* label);

template <class W>
W* place(W* widget, const char* name, int left, int top, int width = -1, int height = -1)
{
    using platform::units::px;
    widget->setObjectName(QString::fromLatin1(name));
    if (width < 0) {
        if constexpr (std::is_same_v<W, QLabel>)
            adjustCaption(widget);
        else
            widget->adjustSize();
        widget->move(px(left), px(top));
    } else {
        widget->setGeometry(px(left), px(top), px(width), px(height));
    }
    return widget;
}

} // namespace cashbook::form2parts
