#pragma once
#include "faultdesk.h"
#include "messagebox.h"
#include "procedure.h"
#include "programstate.h"
#include "testfolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace mdtest {

// Bytes written by hand from the record layouts: a text field of `width`
// bytes, blank-padded; little-endian numbers.
QByteArray field(const QByteArray& text, int width);
QByteArray le16(int16_t v);
QByteArray le32(int32_t v);
QByteArray f32(float v);
QByteArray f64(double v);
QByteArray hex(const char* digits);

// A data directory of its own with the program state pointed at it; message
// boxes and the error dialog answered without windows, the error log kept in
// the directory.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void putBytes(const QString& fileName, const QByteArray& bytes);
    QByteArray fileBytes(const QString& fileName) const;
    QString path(const QString& fileName) const { return dir.path() + QLatin1Char('/') + fileName; }
    // Opens the seven files and counts their records, as the start-up does.
    void openFiles();

    // The rows of a list, top to bottom, columns joined with "|".
    static QStringList rows(const QTreeWidget* list);
    static QTreeWidgetItem* rowWithKey(const QTreeWidget* list, const QString& key);
    // A real left click on a row (press, then release).
    static void clickRow(QTreeWidget* list, QTreeWidgetItem* item);

    TestFolder dir;
    store::ProgramState s;
    std::unique_ptr<platform::MessageRecorder> messages;
    std::unique_ptr<faultdesk::ScopedAnswers> answers;
};

} // namespace mdtest
