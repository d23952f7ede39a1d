#pragma once
#include "drawingsurface.h"
#include "faultdesk.h"
#include "messagebox.h"
#include "pdftools.h"
#include "printers.h"
#include "programstate.h"
#include "records.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace reporttest {

store::Schiessabend evening(const QString& name, const QString& datum, int16_t veranstaltung = 1);
store::Teilnehmer line(int16_t startnr, const QString& name, float serien, float betrag, const QString& serientyp,
                       int16_t abend);

// A text drawn on a recorded page, looked up by its text.
struct Found {
    double x = -1;
    double y = -1;
    QString font;
    double size = 0;
    bool bold = false;
};
std::optional<Found> find(const reports::RecordedPage& page, const QString& text);
// Texts of a page drawn at y (twips, to the twip), left to right.
QStringList lineAt(const reports::RecordedPage& page, double yTwips);

// PDF output read back; pdfinfo keys used here: "Pages", "Page size" ("595.276 x 822.047 pts"), "Title".
using testpdf::pdfInfo;
using testpdf::pdfPages;
using testpdf::pdfText;

// A data directory of its own with the seven files, the error dialog answered
// without a window, message boxes recorded, and two fake printers "Drucker A"
// (default; top margin 0.4 cm) and "Drucker B" whose jobs become PDF files.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the records into their file (before openFiles()).
    template <class R>
    void put(const QList<R>& records)
    {
        QByteArray bytes;
        for (const R& r : records)
            bytes += r.encode();
        putBytes(QString::fromLatin1(R::FileName), bytes);
    }
    void putBytes(const QString& fileName, const QByteArray& bytes);
    void openFiles();
    // Evening 1 with `count` purchase lines (line k: start number k, 1 series for 2,50 €).
    void eveningWithLines(int count);

    QTemporaryDir dir;
    store::ProgramState& s = store::ProgramState::instance();
    std::unique_ptr<platform::MessageRecorder> messages;
    std::unique_ptr<faultdesk::ScopedAnswers> answers;
    std::unique_ptr<platform::printers::FakePrinters> printers;
};

platform::printers::Metrics a4(double topMm);

} // namespace reporttest
