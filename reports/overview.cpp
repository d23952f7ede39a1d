#include "overview.h"

#include "dates.h"
#include "drawingsurface.h"
#include "numbers.h"
#include "pageframe.h"
#include "procedure.h"
#include "programstate.h"
#include "reporttext.h"

#include <QtEndian>
#include <bit>
#include <unordered_map>
#include <vector>

namespace reports {

namespace {

const QString Module = QStringLiteral("vorschau");

enum class Selection { OneEvening, Event, Year };

// The field `abend` of a purchase line, read in place.
constexpr int TeilnehmerAbendOffset = 97;

struct Line {
    QString name;
    float serien = 0.0f;
    float betrag = 0.0f;
};

struct Evening {
    QString bezeichnung;
    QString datum;
    std::vector<Line> lines;           // its purchase lines, in file order
    int16_t series = 0;                // as the cash book sums it into the evening's record
    double takings = 0.0;
};

struct Totals {
    int32_t lines = 0;
    int32_t series = 0;                // no file holds it: room for any number of evenings
    double takings = 0.0;
};

// The money texts of one report: the amounts of purchase lines repeat a few
// prices, so each distinct amount is formatted once.
class MoneyTexts {
public:
    const QString& operator()(double amount)
    {
        // Keyed by the bits, so -0 and NaN get their own texts.
        const uint64_t key = std::bit_cast<uint64_t>(amount);
        auto it = m_texts.find(key);
        if (it == m_texts.end())
            it = m_texts.emplace(key, PageFrame::money(amount)).first;
        return it->second;
    }

private:
    std::unordered_map<uint64_t, QString> m_texts;
};

bool selected(Selection rule, const store::ProgramState& state, int64_t record, const store::Schiessabend& abend)
{
    const int16_t event = state.ausgabe_optionen[1];
    const int16_t evening = state.ausgabe_optionen[2];
    switch (rule) {
    case Selection::OneEvening:
        // 0 is "Alle" in either choice.
        return (event == 0 || abend.veranstaltung == event) && (evening == 0 || record == evening);
    case Selection::Event:
        return event == 0 || abend.veranstaltung == event;
    case Selection::Year: {
        if (state.ausgabe_jahr == QStringLiteral("Alle"))
            return true;
        // An evening without a real date (numbered but never saved, or damaged)
        // belongs to no year.
        const QString datum = shownText(abend.datum);
        if (!platform::isDate(datum))
            return false;
        return QString::number(platform::toDate(datum).year()) == state.ausgabe_jahr;
    }
    }
    return false;
}

void overview(ReportHost& host, store::ProgramState& state, Selection rule, const QString& procedure,
              const QString& caption)
{
    faultdesk::Procedure p(Module, procedure, QStringLiteral("Private Sub %1()").arg(procedure));

    // Collecting: the selected evenings in file order, then one pass over the
    // purchase lines that hands each to its evening.
    std::vector<Evening> evenings;
    std::vector<int32_t> slotOf;       // evening record number -> index in evenings, or -1
    int64_t eveningCount = 0;
    int64_t lineCount = 0;
    p(50010, [&] {
        eveningCount = state.countOf<store::Schiessabend>();
        lineCount = state.countOf<store::Teilnehmer>();
        evenings.clear();
        slotOf.assign(size_t(std::max<int64_t>(eveningCount, 0)) + 1, -1);
    });
    for (int64_t i = 1; i <= eveningCount; ++i) {
        const bool ok = p(50020, [&] {
            const store::Schiessabend abend = state.fileOf<store::Schiessabend>().read<store::Schiessabend>(i);
            if (selected(rule, state, i, abend)) {
                slotOf[size_t(i)] = int32_t(evenings.size());
                evenings.push_back({abend.bezeichnung, abend.datum, {}, 0, 0.0});
            }
        });
        if (!ok)
            return;
    }
    const store::RecordFile& lines = state.fileOf<store::Teilnehmer>();
    for (int64_t k = 1; k <= lineCount && !evenings.empty(); ++k) {
        const bool ok = p(50030, [&] {
            const QByteArrayView raw = lines.view(k);
            const int16_t abend = qFromLittleEndian<int16_t>(raw.data() + TeilnehmerAbendOffset);
            if (abend < 1 || abend > eveningCount || slotOf[size_t(abend)] < 0)
                return;
            const store::Teilnehmer t = store::Teilnehmer::decode(raw.data(), raw.size());
            evenings[size_t(slotOf[size_t(abend)])].lines.push_back({t.name, t.serien, t.betrag});
        });
        if (!ok)
            return;
    }
    // The sums in the order of a scan per evening, so every rounding step falls
    // as it would there.
    Totals total;
    for (Evening& e : evenings) {
        for (const Line& l : e.lines) {
            const bool ok = p(50040, [&] {
                const int16_t series = platform::toInt16(float(e.series) + l.serien);
                const int32_t allSeries = platform::toInt32(double(total.series) + double(l.serien));
                e.takings += l.betrag;
                total.takings += l.betrag;
                e.series = series;
                total.series = allSeries;
                total.lines += 1;
            });
            if (!ok)
                return;
        }
    }

    // Drawing.
    const bool withParticipants = state.ausgabe_tln != 0;
    const double spalteSerien = withParticipants ? 11.0 : 10.0;
    const double spalteEinnahmen = withParticipants ? 13.5 : 11.5;
    PageFrame frame(host);
    MoneyTexts money;
    // A line that would stand at the break or below continues on the next page.
    auto keepOnSheet = [&] {
        if (frame.atPageEnd())
            frame.neue_seite();
    };
    // Inside an evening's block the continued page names the evening again,
    // so its lines are not read as another evening's.
    auto keepBlockOnSheet = [&](const Evening& e) {
        if (!frame.atPageEnd())
            return;
        frame.neue_seite();
        frame.cell(0.5, trimmedField(e.bezeichnung) + QStringLiteral(" (Forts.)"));
        frame.cell(4.0, trimmedField(e.datum));
        frame.ypos += 0.4;
    };

    p(50050, [&] { frame.start(caption); });
    p(50060, [&] {
        frame.seitenkopf(QStringLiteral("Ausgabe Schießabende"), true,
                         {{QStringLiteral("Schießabend"), 0.5},
                          {QStringLiteral("Datum"), 4.0},
                          {QStringLiteral("Teilnehmer"), 6.0},
                          {QStringLiteral("Serien"), withParticipants ? 10.5 : 9.5},
                          {QStringLiteral("Einnahmen"), spalteEinnahmen}});
    });
    for (size_t a = 0; a < evenings.size(); ++a) {
        const Evening& e = evenings[a];
        // A name goes to the next page with the first of its lines (a purchase
        // line, or with none the summary), never alone at a page's foot.
        bool ok = p(50065, [&] {
            if (withParticipants && frame.atPageEndAfter(e.lines.empty() ? 0.8 : 0.4))
                frame.neue_seite();
        });
        ok = ok && p(50070, [&] {
            frame.cell(0.5, trimmedField(e.bezeichnung));
            frame.cell(4.0, trimmedField(e.datum));
        });
        if (withParticipants) {
            ok = ok && p(50080, [&] { frame.ypos += 0.4; });
            for (size_t j = 0; ok && j < e.lines.size(); ++j) {
                const Line& l = e.lines[j];
                ok = p(50090, [&] { keepBlockOnSheet(e); }) && p(50091, [&] {
                    frame.cell(6.0, shownText(l.name));
                    frame.cell(spalteSerien, QString::number(platform::toInt32(l.serien)));
                    frame.cell(spalteEinnahmen, money(l.betrag));
                    frame.ypos += 0.4;
                });
            }
            ok = ok && p(50100, [&] { frame.ypos += 0.4; }) && p(50101, [&] { keepBlockOnSheet(e); });
        }
        ok = ok && p(50110, [&] {
            frame.cell(7.0, QString::number(e.lines.size()));
            frame.cell(spalteSerien, QString::number(e.series));
            frame.cell(spalteEinnahmen, money(e.takings));
            frame.ypos += 0.7;
        }) && p(50120, [&] {
            if (frame.atPageEnd() && a + 1 < evenings.size())
                frame.neue_seite();
        });
        if (!ok)
            return;
    }
    p(50130, [&] { frame.ypos += 1.0; });
    p(50131, [&] { keepOnSheet(); });
    p(50132, [&] {
        frame.cell(0.5, QStringLiteral("Gesamt:"));
        frame.cell(7.0, QString::number(total.lines));
        frame.cell(spalteSerien, QString::number(total.series));
        frame.cell(spalteEinnahmen, money(total.takings));
    });
    p(50140, [&] { frame.bericht_abschluss(); });
}

} // namespace

void ausgabe_schießabend(ReportHost& host, store::ProgramState& state)
{
    overview(host, state, Selection::OneEvening, QStringLiteral("ausgabe_schießabend"),
             QStringLiteral("Alle Verabstaltungen"));
}

void ausgabe_veranstaltung(ReportHost& host, store::ProgramState& state)
{
    overview(host, state, Selection::Event, QStringLiteral("ausgabe_veranstaltung"),
             QStringLiteral("Alle Verabstaltungen"));
}

void ausgabe_alles(ReportHost& host, store::ProgramState& state)
{
    overview(host, state, Selection::Year, QStringLiteral("ausgabe_alles"),
             QStringLiteral("Alle Veranstaltungen"));
}

} // namespace reports
