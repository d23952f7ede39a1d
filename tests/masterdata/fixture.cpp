/*
 * Implements the shared test helpers: byte builders for records written by hand, and the
 * DataDirTest fixture. The fixture points a ProgramState at a temporary folder, installs recorders
 * for message boxes and for the error dialog, and reads QTreeWidget lists back as text. SetUp has
 * to run before any helper that uses path() or s. TearDown drops the recorders first and closes
 * the store's files last.
 */
#include "fixture.h"

#include "listview.h"
#include "records.h"

#include <QFile>
#include <QTest>
#include <QTreeWidget>
#include <cstring>

namespace mdtest {

QByteArray field(const QByteArray& text, int width)
{
    // Text longer than width is cut and shorter text is padded with blanks, so the result is width
    // bytes long. For example, field("Pokal", 50) gives 5 letters followed by 45 blanks.
    QByteArray out = text.left(width);
    out.append(QByteArray(width - out.size(), ' '));
    return out;
}

namespace {
template <class T>
QByteArray littleEndian(T v)
{
    // The value's bytes are written low byte first whatever the host's order is, so the expected
    // records are the same on a big-endian machine.
    unsigned char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    QByteArray out;
    // The test machine is little-endian; the check keeps the helper honest.
    const uint16_t probe = 1;
    const bool little = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    for (size_t i = 0; i < sizeof v; ++i)
        out.append(char(raw[little ? i : sizeof v - 1 - i]));
    return out;
}
} // namespace

QByteArray le16(int16_t v) { return littleEndian(v); }
QByteArray le32(int32_t v) { return littleEndian(v); }
QByteArray f32(float v) { return littleEndian(v); }
QByteArray f64(double v) { return littleEndian(v); }
// Blanks are removed before decoding, so byte tables can be written as spaced pairs such as "d4
// 07".
QByteArray hex(const char* digits) { return QByteArray::fromHex(QByteArray(digits).replace(' ', "")); }

void DataDirTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    s.datenpfad = dir.path() + QLatin1Char('/');
    s.inidatei = s.datenpfad + QStringLiteral("config.ini");
    messages = std::make_unique<platform::MessageRecorder>();
    answers = std::make_unique<faultdesk::ScopedAnswers>();
    faultdesk::FaultDesk::instance().setExecutablePath(path(QStringLiteral("rangeledger")));
    faultdesk::FaultDesk::instance().setFallbackFolder(dir.path());
}

void DataDirTest::TearDown()
{
    answers.reset();
    messages.reset();
    s.closeFiles();
}

void DataDirTest::putBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile f(path(fileName));
    // An ASSERT inside a void helper returns only from the helper. The test records the failure
    // and carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray DataDirTest::fileBytes(const QString& fileName) const
{
    QFile f(path(fileName));
    // A missing file gives the text "<missing>" rather than empty bytes, so a test that expects an
    // empty file fails if the file was never created.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void DataDirTest::openFiles()
{
    s.openAll();
}

QStringList DataDirTest::rows(const QTreeWidget* list)
{
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(r)->text(c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QTreeWidgetItem* DataDirTest::rowWithKey(const QTreeWidget* list, const QString& key)
{
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = list->topLevelItem(r);
        // Returns the first row whose ListView key matches, or nullptr if there is none.
        if (listview::ListView::key(item) == key)
            return item;
    }
    return nullptr;
}

void DataDirTest::clickRow(QTreeWidget* list, QTreeWidgetItem* item)
{
    // The click lands on the centre of the item's rectangle through the viewport, so the list's
    // own press and release handlers run, not only a change of selection.
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace mdtest
