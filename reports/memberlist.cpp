#include "memberlist.h"

#include "drawingsurface.h"
#include "pageframe.h"
#include "procedure.h"
#include "programstate.h"
#include "reporttext.h"

#include <algorithm>
#include <vector>

namespace reports {

namespace {

const QString Module = QStringLiteral("vorschau");

// One line of the list: its sort key and the cells read from its record.
struct ListEntry {
    int16_t startnr = 0;
    QByteArray nameKey;
    QString name;
    QString geburtstag;
};

// The positions of the entries ascending by key; equal keys keep their file
// order, as neighbour exchanges that only swap a strictly smaller later key
// would leave them.
std::vector<uint32_t> sortedOrder(const std::vector<ListEntry>& entries, bool byStartnr)
{
    std::vector<uint32_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    if (byStartnr)
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return entries[a].startnr < entries[b].startnr; });
    else
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return lessByCodePage(entries[a].nameKey, entries[b].nameKey);
        });
    return order;
}

// A text field's bytes without leading and trailing blanks.
QByteArrayView trimmedBytes(QByteArrayView record, qsizetype offset, qsizetype width)
{
    QByteArrayView field = record.sliced(offset, width);
    while (!field.isEmpty() && field.front() == ' ')
        field = field.sliced(1);
    while (!field.isEmpty() && field.back() == ' ')
        field.chop(1);
    return field;
}

// The name keys come straight from the record's bytes, which are the code page's.
QByteArray memberKey(QByteArrayView record)
{
    QByteArray key = trimmedBytes(record, 0, 20).toByteArray();
    key.append(' ');
    key.append(trimmedBytes(record, 20, 20));
    return key;
}

QByteArray participantKey(QByteArrayView record)
{
    return trimmedBytes(record, 33, 50).toByteArray();
}

ListEntry memberEntry(const store::Mitglied& m)
{
    ListEntry e;
    e.startnr = m.startnr;
    e.name = trimmedField(m.name) + u' ' + shownText(m.vorname);
    e.geburtstag = shownText(m.geburtstag);
    return e;
}

ListEntry participantEntry(const store::Teilnehmer& t)
{
    ListEntry e;
    e.startnr = t.startnr;
    e.name = trimmedField(t.name);
    e.geburtstag = shownText(t.geburtstag);
    return e;
}

// Collect, sort, draw: the steps both lists share.
template <class R>
void drawList(ReportHost& host, store::ProgramState& state, const QString& procedure,
              ListEntry (*entryOf)(const R&), QByteArray (*keyOf)(QByteArrayView))
{
    faultdesk::Procedure p(Module, procedure, QStringLiteral("Private Sub %1()").arg(procedure));
    std::vector<ListEntry> entries;
    std::vector<uint32_t> order;
    int64_t count = 0;
    bool byStartnr = false;
    p(50010, [&] {
        count = state.countOf<R>();
        byStartnr = state.ausgabe_mitgliederliste == 1;
        entries.clear();
        entries.reserve(size_t(std::max<int64_t>(count, 0)));
    });
    for (int64_t i = 1; i <= count; ++i) {
        // The report's own buffer: the windows' current records stay as they are.
        const bool ok = p(50020, [&] {
            const QByteArrayView record = state.fileOf<R>().view(i);
            ListEntry e = entryOf(R::decode(record.data(), record.size()));
            if (!byStartnr)
                e.nameKey = keyOf(record);
            entries.push_back(std::move(e));
        });
        if (!ok)
            return;
    }
    p(50030, [&] { order = sortedOrder(entries, byStartnr); });

    PageFrame frame(host);
    p(50040, [&] { frame.start(QStringLiteral("Alle Verabstaltungen")); });
    p(50050, [&] {
        frame.seitenkopf(QStringLiteral("Mitgliederübersicht"), true,
                         {{QStringLiteral("Startnr"), 0.5}, {QStringLiteral("Name"), 2.0},
                          {QStringLiteral("Geburtstag"), 7.0}});
    });
    const size_t n = order.size();
    for (size_t i = 0; i < n; ++i) {
        const ListEntry& e = entries[order[i]];
        const bool ok = p(50060, [&] {
            frame.cell(0.5, QString::number(e.startnr));
            frame.cell(2.0, e.name);
            frame.cell(7.0, e.geburtstag);
            frame.ypos += 0.7;
        }) && p(50070, [&] {
            // No page of only a header after the last line.
            if (frame.atPageEnd() && i + 1 < n)
                frame.neue_seite();
        });
        if (!ok)
            return;
    }
    p(50080, [&] { frame.bericht_abschluss(); });
}

} // namespace

void ausgabe_mitglieder(ReportHost& host, store::ProgramState& state)
{
    drawList<store::Mitglied>(host, state, QStringLiteral("ausgabe_mitglieder"), memberEntry, memberKey);
}

void ausgabe_teilnehmer(ReportHost& host, store::ProgramState& state)
{
    drawList<store::Teilnehmer>(host, state, QStringLiteral("ausgabe_teilnehmer"), participantEntry, participantKey);
}

} // namespace reports
