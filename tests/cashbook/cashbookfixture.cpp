/*
 * Builds record values and hand-made byte strings for the cash-book tests, and implements the
 * CashbookTest fixture. SetUp points ProgramState at a fresh temporary directory, installs the
 * message recorder and scoped answers, and clears the settlement-preview hook. Record files are
 * written with put or putBytes before load, since load opens the files, counts their records and
 * only then builds Form2. The control helpers find the form's children by object name and drive
 * them with QTest; TearDown destroys the form before resetting the state it was built on.
 */
#include "cashbookfixture.h"

#include "listview.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

namespace cashbooktest {

QByteArray field(const QByteArray& text, int width)
{
    // Longer text is cut to width, shorter text is padded with blanks, e.g. "ab" with width 4
    // gives "ab  ".
    QByteArray b = text.left(width);
    b.append(QByteArray(width - b.size(), ' '));
    return b;
}

QByteArray le16(int16_t v)
{
    // Low byte first, e.g. 300 gives 2C 01.
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    return QByteArray(b, 2);
}

QByteArray le32(int32_t v)
{
    // Converted to unsigned so the shifts of a negative value are plain bit shifts; -1 gives FF FF
    // FF FF.
    const uint32_t u = uint32_t(v);
    const char b[4] = {char(u & 0xff), char((u >> 8) & 0xff), char((u >> 16) & 0xff), char((u >> 24) & 0xff)};
    return QByteArray(b, 4);
}

store::Mitglied member(const QString& name, const QString& vorname, int32_t nr, int16_t startnr,
                       const QString& geburtstag, float zusatzzahl, const QString& zusatzzeichen)
{
    store::Mitglied m;
    m.name = name;
    m.vorname = vorname;
    m.mitgliedsnr = nr;
    m.startnr = startnr;
    m.geburtstag = geburtstag;
    m.zusatzzahl = zusatzzahl;
    m.zusatzzeichen = zusatzzeichen;
    return m;
}

store::Scheibe targetType(const QString& name, double price, float limit)
{
    store::Scheibe t;
    t.bezeichnung = name;
    t.betrag = price;
    t.nachkauf = limit;
    return t;
}

store::Veranstaltung event(const QString& name, int16_t mehrtaegig, int16_t jahr)
{
    store::Veranstaltung v;
    v.bezeichnung = name;
    v.mehrtaegig = mehrtaegig;
    v.jahr = jahr;
    return v;
}

store::Schiessabend evening(const QString& name, const QString& datum, int16_t veranstaltung)
{
    store::Schiessabend a;
    a.bezeichnung = name;
    a.datum = datum;
    a.veranstaltung = veranstaltung;
    return a;
}

store::Teilnehmer line(int32_t mitgliedsnr, float serien, float betrag, const QString& serientyp, int16_t abend,
                       int16_t veranstaltung, const QString& name)
{
    store::Teilnehmer t;
    t.mitgliedsnr = mitgliedsnr;
    t.serien = serien;
    t.betrag = betrag;
    t.serientyp = serientyp;
    t.abend = abend;
    t.veranstaltung = veranstaltung;
    t.name = name;
    // The start number is the member number's last two digits, e.g. 1234 gives 34.
    t.startnr = int16_t(mitgliedsnr % 100);
    t.zusatzzeichen = QStringLiteral(" ");
    t.geburtstag = QStringLiteral("01.01.1970");
    return t;
}

store::Favorit favourite(const QString& text)
{
    store::Favorit f;
    f.mitgliedsnr = text;
    return f;
}

void CashbookTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    s.reset();
    s.datenpfad = dir.path() + QLatin1Char('/');
    s.inidatei = s.datenpfad + QStringLiteral("config.ini");
    messages = std::make_unique<platform::MessageRecorder>();
    answers = std::make_unique<faultdesk::ScopedAnswers>();
    // The executable path lies inside the temporary directory, so anything FaultDesk derives from
    // it stays there.
    faultdesk::FaultDesk::instance().setExecutablePath(dir.path() + QStringLiteral("/rangeledger"));
    cashbook::Form2::setSettlementPreview({});
}

void CashbookTest::TearDown()
{
    // The form goes first, because it was built on the state that is reset next.
    form.reset();
    s.reset();
    answers.reset();
    messages.reset();
}

void CashbookTest::putBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile f(dir.filePath(fileName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray CashbookTest::fileBytes(const QString& fileName) const
{
    // A handle of its own: what another process would find on disk.
    QFile f(dir.filePath(fileName));
    // A missing file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void CashbookTest::openFiles()
{
    s.openAll();
}

cashbook::Form2& CashbookTest::load(bool show)
{
    openFiles();
    form = std::make_unique<cashbook::Form2>(s);
    if (show) {
        form->show();
        form->activateWindow();
        // A failed activation is reported, but the form is still returned, so the test can go on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    return *form;
}

QString CashbookTest::text(const char* lineEdit) const
{
    return ctl<QLineEdit>(lineEdit)->text();
}

void CashbookTest::type(const char* lineEdit, const QString& text)
{
    QLineEdit* e = ctl<QLineEdit>(lineEdit);
    e->clear();
    QTest::keyClicks(e, text);
}

void CashbookTest::clickButton(const char* name)
{
    QTest::mouseClick(ctl<QPushButton>(name), Qt::LeftButton);
}

void CashbookTest::choose(const char* combo, int index)
{
    QComboBox* c = ctl<QComboBox>(combo);
    c->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for user picks, so it is
    // emitted here as a user choice would.
    emit c->activated(index);
}

void CashbookTest::clickRow(const char* list, const QString& key)
{
    auto* lv = ctl<listview::ListView>(list);
    QTreeWidgetItem* item = lv->findKey(key);
    ASSERT_NE(item, nullptr) << qPrintable(key);
    // Scrolling first gives the row a visible rectangle to click in.
    lv->scrollToItem(item);
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(item).center());
}

QWidget* CashbookTest::focused() const
{
    return QApplication::focusWidget();
}

QStringList CashbookTest::rows(const char* list) const
{
    auto* lv = ctl<listview::ListView>(list);
    QStringList out;
    for (int r = 0; r < lv->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < lv->columnCount(); ++c)
            cells << lv->rowAt(r)->text(c);
        out << cells.join(u'|');
    }
    return out;
}

} // namespace cashbooktest
