/*
 * Shared fixture for the list reports. `SetUp` gives each test its own temporary data folder with
 * the program's files open. It also arranges for error dialogs to be answered without a window,
 * points the error handling at the folder, and sets a zero margin and a fixed clock so page
 * positions and the date line can be predicted. The `add*` helpers append one record each through
 * the program state. `drawn`, `lineAt` and `column` turn a recorded page into strings that tests
 * can compare.
 */
#include "listfixture.h"

#include <cmath>

namespace reporttest {

void ReportData::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // The trailing slash matters, because the ini path is built by plain concatenation.
    s.datenpfad = dir.path() + QLatin1Char('/');
    s.inidatei = s.datenpfad + QStringLiteral("config.ini");
    answers = std::make_unique<faultdesk::ScopedAnswers>();
    faultdesk::FaultDesk::instance().setExecutablePath(dir.path() + QStringLiteral("/rangeledger"));
    faultdesk::FaultDesk::instance().setFallbackFolder(dir.path());
    s.openAll();
    report.setRandOben(0.0);
    // A fixed clock makes the date line read "Stand: 07.03.2026 19:05" in every run.
    report.setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(19, 5)); });
}

void ReportData::TearDown()
{
    // Any error that came up while the test ran fails it, and the message shows the first error's
    // description.
    EXPECT_TRUE(answers->failures().isEmpty()) << answers->failures().value(0).description.toStdString();
    answers.reset();
    s.closeFiles();
}

void ReportData::addMember(int16_t startnr, const QString& name, const QString& vorname, const QString& geburtstag)
{
    store::Mitglied m;
    m.name = name;
    m.vorname = vorname;
    m.geburtstag = geburtstag;
    m.startnr = startnr;
    s.append(m);
}

void ReportData::addLine(int16_t abend, int16_t startnr, const QString& name, float serien, float betrag,
                         const QString& geburtstag)
{
    store::Teilnehmer t;
    t.abend = abend;
    t.startnr = startnr;
    t.name = name;
    t.serien = serien;
    t.betrag = betrag;
    t.serientyp = QStringLiteral("Luftgewehr");
    t.geburtstag = geburtstag;
    s.append(t);
}

int64_t ReportData::addEvening(const QString& bezeichnung, const QString& datum, int16_t veranstaltung)
{
    store::Schiessabend a;
    a.bezeichnung = bezeichnung;
    a.datum = datum;
    a.veranstaltung = veranstaltung;
    return s.append(a);
}

int64_t ReportData::addEvent(const QString& bezeichnung, int16_t jahr)
{
    store::Veranstaltung v;
    v.bezeichnung = bezeichnung;
    v.jahr = jahr;
    return s.append(v);
}

namespace {
QString mm(double twips)
{
    // 1 mm = 56.7 twips; the positions of the reports are multiples of 0.5 mm.
    const double v = std::round(twips / 56.7 * 10.0) / 10.0;
    return QString::number(v);
}
bool near(double twips, double cm)
{
    // Positions within one twip of the target count as a match, which absorbs binary rounding in
    // sums such as 0.4 + 3.2.
    return std::abs(twips - cm * 567.0) < 1.0;
}
} // namespace

QStringList ReportData::drawn(const reports::RecordedPage& page)
{
    QStringList out;
    for (const auto& t : page.texts())
        out << mm(t.x) + u'|' + mm(t.y) + u'|' + t.text;
    return out;
}

QString ReportData::lineAt(const reports::RecordedPage& page, double yCm)
{
    QStringList out;
    for (const auto& t : page.texts())
        if (near(t.y, yCm))
            out << t.text;
    return out.join(QLatin1Char('|'));
}

QStringList ReportData::column(const reports::RecordedPage& page, double xCm)
{
    QStringList out;
    for (const auto& t : page.texts())
        if (near(t.x, xCm))
            out << t.text;
    return out;
}

} // namespace reporttest
