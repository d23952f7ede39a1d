#pragma once
#include "drawingsurface.h"
#include "faultdesk.h"
#include "programstate.h"
#include "records.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace reporttest {

// A data directory of its own with the seven files open, a recording report
// host with a fixed clock, and the error dialog answered without a window.
class ReportData : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void addMember(int16_t startnr, const QString& name, const QString& vorname, const QString& geburtstag);
    void addLine(int16_t abend, int16_t startnr, const QString& name, float serien, float betrag,
                 const QString& geburtstag = QStringLiteral("01.01.1970"));
    // Appends an evening and returns its record number.
    int64_t addEvening(const QString& bezeichnung, const QString& datum, int16_t veranstaltung);
    int64_t addEvent(const QString& bezeichnung, int16_t jahr);

    // Every text of a page as "x|y|text", x and y in millimetres (whole ones
    // where the positions are whole millimetres), in drawing order.
    static QStringList drawn(const reports::RecordedPage& page);
    // The texts drawn at y (cm) on a page, in drawing order, joined by "|".
    static QString lineAt(const reports::RecordedPage& page, double yCm);
    // The texts of a page whose x is xCm, top to bottom.
    static QStringList column(const reports::RecordedPage& page, double xCm);

    QTemporaryDir dir;
    store::ProgramState s;
    reports::RecordedReport report;
    std::unique_ptr<faultdesk::ScopedAnswers> answers;
};

} // namespace reporttest
