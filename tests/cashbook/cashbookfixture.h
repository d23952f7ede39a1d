#pragma once
#include "faultdesk.h"
#include "procedure.h"
#include "form2.h"
#include "messagebox.h"
#include "programstate.h"
#include "records.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include <ostream>

class QTreeWidgetItem;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace cashbooktest {

// Bytes written by hand: a text field of `width` bytes, blank-padded.
QByteArray field(const QByteArray& text, int width);
// Little-endian integers, for hand-made expectations.
QByteArray le16(int16_t v);
QByteArray le32(int32_t v);

store::Mitglied member(const QString& name, const QString& vorname, int32_t nr, int16_t startnr,
                       const QString& geburtstag = QStringLiteral("01.02.1960"), float zusatzzahl = 0.0f,
                       const QString& zusatzzeichen = QStringLiteral(" "));
store::Scheibe targetType(const QString& name, double price, float limit);
store::Veranstaltung event(const QString& name, int16_t mehrtaegig, int16_t jahr = 2004);
store::Schiessabend evening(const QString& name, const QString& datum, int16_t veranstaltung);
store::Teilnehmer line(int32_t mitgliedsnr, float serien, float betrag, const QString& serientyp, int16_t abend,
                       int16_t veranstaltung, const QString& name = QStringLiteral("Name Vorname"));
store::Favorit favourite(const QString& text);

// A data directory of its own, the program state pointed at it, message boxes
// and the error dialog answered without windows.
class CashbookTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a record file before the files are opened.
    template <class R>
    void put(const QList<R>& records)
    {
        QByteArray bytes;
        for (const R& r : records)
            bytes += r.encode();
        putBytes(QString::fromLatin1(R::FileName), bytes);
    }
    void putBytes(const QString& fileName, const QByteArray& bytes);
    QByteArray fileBytes(const QString& fileName) const;

    // Opens the seven files and counts their records, as the start-up does.
    void openFiles();
    // openFiles(), then the window is built (and its load runs) and shown.
    cashbook::Form2& load(bool show = true);

    template <class W>
    W* ctl(const char* name) const
    {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* lineEdit) const;
    void type(const char* lineEdit, const QString& text);
    void clickButton(const char* name);
    // The user picks a list position of a combo box.
    void choose(const char* combo, int index);
    // A left click on the row with that key of a list view.
    void clickRow(const char* list, const QString& key);
    QWidget* focused() const;
    // The row texts of a list, top to bottom, columns joined with "|".
    QStringList rows(const char* list) const;

    QTemporaryDir dir;
    store::ProgramState& s = store::ProgramState::instance();
    std::unique_ptr<platform::MessageRecorder> messages;
    std::unique_ptr<faultdesk::ScopedAnswers> answers;
    std::unique_ptr<cashbook::Form2> form;
};

} // namespace cashbooktest
