/*
 * Keeps the favourites list and the member search of Form2, and takes a chosen member over into
 * the entry area. zeige_favorit refills the favourites from the favourite records and finds each
 * favourite's member through a FirstRecordByNumber table built from one read of the member file. A
 * click on a favourite stores its record in fav_satz, and the following mouse-up takes that member
 * over. The search frame lists members in mgl; a click stores the record in mgl_auswahl, and
 * Command7_Click takes it over. While fav_sperre is set, Check1_Click ignores the check changes a
 * take-over makes.
 */
#include "form2.h"
#include "form2parts.h"

#include "favourites.h"
#include "numbers.h"
#include "procedure.h"
#include "programstate.h"
#include "runtimeerror.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace cashbook {

using namespace form2parts;

namespace {

QString displayName(const store::Mitglied& m)
{
    TextBuffer<64> text;
    writeDisplayName(text, m);
    return textOf(text);
}

// A favourite's text as a member number: error 13 when it is none.
double favouriteNumber(const store::Favorit& f)
{
    return f.number();
}

// The first record of every member number, from one forward scan of the
// member file (the read-ahead serves it): the member a scan from record 1
// stops at. Numbers close together, as members are numbered, go into a table
// by number; scattered ones into a sorted list.
class FirstRecordByNumber {
public:
    // numberAt(j) gives the member number of record j, for j from 1 to records. Each record is
    // read exactly once and its number kept, so the second pass needs no further reads.
    template <class NumberAt>
    void build(int64_t records, NumberAt numberAt)
    {
        m_table.clear();
        m_sorted.clear();
        // With no records both stores stay empty, and value answers 0 for every number.
        if (records <= 0)
            return;
        std::vector<int32_t> numbers(static_cast<size_t>(records));
        int32_t low = INT32_MAX;
        int32_t high = INT32_MIN;
        for (int64_t j = 1; j <= records; ++j) {
            const int32_t n = numberAt(j);
            numbers[size_t(j - 1)] = n;
            low = std::min(low, n);
            high = std::max(high, n);
        }
        m_low = low;
        // The span is computed in 64 bits, so high - low cannot overflow int32. A table is used
        // when the span is under 4 × records + 1024. For example, 500 records numbered 1001 to
        // 1600 give a span of 599 < 3024, so the table has 600 slots. Numbers spread over millions
        // go to the sorted list instead.
        if (int64_t(high) - low < 4 * records + 1024) {
            m_table.assign(size_t(int64_t(high) - low + 1), 0);
            // Filling from the last record back means the lowest record of a repeated number is
            // written last, so the table keeps the first record, as a forward scan would. Slots of
            // unused numbers stay 0, which no record has, since records count from 1.
            for (int64_t j = records; j >= 1; --j)
                m_table[size_t(int64_t(numbers[size_t(j - 1)]) - low)] = j;
            return;
        }
        m_sorted.reserve(size_t(records));
        for (int64_t j = 1; j <= records; ++j)
            m_sorted.emplace_back(numbers[size_t(j - 1)], j);
        // Pairs sort by number and then by record, so the first pair of a number carries its
        // lowest record.
        std::sort(m_sorted.begin(), m_sorted.end());
    }

    // 0 when no member has that number.
    int64_t value(int32_t number) const
    {
        if (!m_table.empty()) {
            // The offset from m_low picks the slot; a number below m_low or past the table's end
            // answers 0.
            const int64_t at = int64_t(number) - m_low;
            return at >= 0 && at < int64_t(m_table.size()) ? m_table[size_t(at)] : 0;
        }
        // Searching with record 0 lands on the first pair of that number, which holds its lowest
        // record.
        const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), std::pair<int32_t, int64_t>(number, 0));
        return it != m_sorted.end() && it->first == number ? it->second : 0;
    }

private:
    std::vector<int64_t> m_table;  // by number - m_low
    int32_t m_low = 0;
    std::vector<std::pair<int32_t, int64_t>> m_sorted;  // (number, record), ascending
};

} // namespace

void Form2::createSearchFrame()
{
    // place takes twips: left, top, width, height. The frame starts hidden, and Command5_Click
    // toggles it.
    Frame2 = place(new QGroupBox(QStringLiteral("Mitgliedersuche"), this), "Frame2", 14100, 6990, 4455, 8340);
    Command7 = place(new QPushButton(QStringLiteral("übernehmen"), Frame2), "Command7", 225, 255, 1620, 405);
    mgl = place(new listview::ListView(Frame2), "mgl", 165, 780, 4185, 7335);
    mgl->setColumns({QStringLiteral("Startnr"), QStringLiteral("Name")}, {900, 2900});
    Frame2->hide();
}

const store::Mitglied& Form2::readMember(int64_t j)
{
    const store::Mitglied& m = m_state.read<store::Mitglied>(j);
    // Before the first take-over the member read last while loading counts as taken over.
    if (laden)
        m_mitglied = m;
    return m;
}

void Form2::showMember(const store::Mitglied& m)
{
    showStartNumber(QString::number(m.startnr));
    Text7->setText(displayName(m));
}

// ---- Favourites and member search ---------------------------------------------

void Form2::zeige_favorit()
{
    faultdesk::Procedure p(Module, QStringLiteral("zeige_favorit"), QStringLiteral("Private Sub zeige_favorit()"));
    // The list is cleared first, so a refill never doubles its rows.
    p(50010, [&] { Favorits->clearRows(); });

    // First record of every member number, from one scan of the member file:
    // the same member the scan from record 1 stops at.
    const int64_t mitglieder = m_state.countOf<store::Mitglied>();
    FirstRecordByNumber ersterSatz;
    // The member table is built only when there are favourites to look up; otherwise it stays
    // empty.
    if (m_state.anzahl_favoriten > 0) {
        p(50020, [&] {
            ersterSatz.build(mitglieder, [&](int64_t j) {
                // Only the member-number bytes at MitgliedMitgliedsnr are read from each raw
                // record, with no full decode. A record too short gives 0.
                return rawInt32(m_state.files.mitglieder.view(j), MitgliedMitgliedsnr);
            });
        });
    }

    // Repaints are held off during the fill and resumed after batch.finish().
    Favorits->setUpdatesEnabled(false);
    listview::FillBatch batch(Favorits, m_state.anzahl_favoriten);
    MemberRow row;
    // i is the favourite's record number and becomes the row key "k" + i, which Favorits_ItemClick
    // reads back into fav_satz. The loop stops early once p.left() reports that the procedure was
    // left.
    for (int i = 1; i <= m_state.anzahl_favoriten && !p.left(); ++i) {
        double nummer = 0.0;
        bool gelesen = false;
        p(50030, [&] {
            nummer = favouriteNumber(m_state.read<store::Favorit>(i));
            gelesen = true;
        });
        // A favourite whose read step did not complete gets no row.
        if (!gelesen)
            continue;
        p(50040, [&] {
            int64_t j = 0;
            // Only whole numbers within the int32 range are looked up; 12.5 or 3e10 leave j at 0
            // and give no row.
            if (nummer >= -2147483648.0 && nummer <= 2147483647.0 && nummer == double(int32_t(nummer)))
                j = ersterSatz.value(int32_t(nummer));
            if (j > 0) {
                const store::Mitglied& m = readMember(j);
                row.addTo(Favorits, i, m);
            } else if (laden && mitglieder > 0) {
                // The scan found nobody and stopped at the last member.
                readMember(mitglieder);
            }
        });
    }
    batch.finish();
    Favorits->setUpdatesEnabled(true);
}

void Form2::Favorits_ItemClick(QTreeWidgetItem* Item)
{
    faultdesk::Procedure p(Module, QStringLiteral("Favorits_ItemClick"),
                           QStringLiteral("Private Sub Favorits_ItemClick(ByVal Item As MSComctlLib.ListItem)"));
    p.param(QStringLiteral("Item"), faultdesk::typeParam);
    p(50010, [&] {
        if (!Item)
            platform::raiseError(platform::ErrObjectNotSet);
        // The row's record number is the favourite's record, which is read again on the mouse-up.
        fav_satz = platform::toInt16(listview::ListView::recordNumber(Item));
    });
}

void Form2::Favorits_MouseUp(int Button, int Shift, double x, double y)
{
    faultdesk::Procedure p(Module, QStringLiteral("Favorits_MouseUp"),
                           QStringLiteral("Private Sub Favorits_MouseUp(Button As Integer, Shift As Integer, x As Single, y As Single)"));
    p.param(QStringLiteral("y"), y).param(QStringLiteral("x"), x).param(QStringLiteral("Shift"), Shift).param(QStringLiteral("Button"), Button);
    // fav_satz is 0 until a row has been clicked and is reset after each take-over, so a mouse-up
    // without an item click does nothing.
    if (fav_satz == 0)
        return;
    // fav_sperre stays set until after the check box is ticked below, so Check1_Click does not
    // append the favourite again.
    p(50010, [&] { fav_sperre = true; });
    double nummer = 0.0;
    p(50020, [&] { nummer = favouriteNumber(m_state.read<store::Favorit>(fav_satz)); });
    p(50030, [&] {
        const int64_t mitglieder = m_state.countOf<store::Mitglied>();
        // As in the scan of zeige_favorit, a number no member has ends at the last member. With no
        // members, treffer is 0 and m_mitglied stays as it was.
        int64_t treffer = mitglieder;
        for (int64_t j = 1; j <= mitglieder; ++j) {
            // The raw int32 number is compared as a double, so a fractional favourite number never
            // matches.
            if (double(rawInt32(m_state.files.mitglieder.view(j), MitgliedMitgliedsnr)) == nummer) {
                treffer = j;
                break;
            }
        }
        if (treffer > 0)
            m_mitglied = m_state.read<store::Mitglied>(treffer);
    });
    p(50040, [&] { showMember(m_mitglied); });
    p(50050, [&] { fav_satz = 0; });
    p(50060, [&] {
        Frame2->hide();
        Frame1->show();
    });
    p(50070, [&] { Check1->setChecked(true); });
    p(50080, [&] { fav_sperre = false; });
    p(50090, [&] { Text2->setFocus(); });
}

void Form2::Check1_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Check1_Click"), QStringLiteral("Private Sub Check1_Click()"));
    if (fav_sperre)
        return;
    if (Check1->isChecked()) {
        p(50010, [&] {
            store::Favorit f;
            f.mitgliedsnr = store::Favorit::textOf(m_mitglied.mitgliedsnr);
            // append's result, the new favourite record, becomes fav_satz.
            fav_satz = int16_t(m_state.append(f));
        });
        p(50020, [&] { Text2->setFocus(); });
    } else {
        // Unticking removes the member's favourites through compactFavourites and clears the name;
        // the list is refilled in either case.
        p(50030, [&] { store::compactFavourites(m_state, m_mitglied.mitgliedsnr); });
        p(50040, [&] { Text7->clear(); });
    }
    p(50050, [&] { zeige_favorit(); });
}

void Form2::Command5_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command5_Click"), QStringLiteral("Private Sub Command5_Click()"));
    // Each click toggles the search frame. The entry frame Frame1 is shown exactly when the search
    // frame is hidden, and a shown search frame is raised above the others.
    p(50010, [&] { Frame2->setVisible(Frame2->isHidden()); });
    p(50020, [&] {
        Frame1->setVisible(Frame2->isHidden());
        if (!Frame2->isHidden())
            Frame2->raise();
    });
}

void Form2::mgl_ItemClick(QTreeWidgetItem* Item)
{
    faultdesk::Procedure p(Module, QStringLiteral("mgl_ItemClick"),
                           QStringLiteral("Private Sub mgl_ItemClick(ByVal Item As MSComctlLib.ListItem)"));
    p.param(QStringLiteral("Item"), faultdesk::typeParam);
    p(50010, [&] {
        if (!Item)
            platform::raiseError(platform::ErrObjectNotSet);
        mgl_auswahl = platform::toInt16(listview::ListView::recordNumber(Item));
    });
}

void Form2::mgl_ColumnClick(int column)
{
    faultdesk::Procedure p(Module, QStringLiteral("mgl_ColumnClick"),
                           QStringLiteral("Private Sub mgl_ColumnClick(ByVal ColumnHeader As MSComctlLib.ColumnHeader)"));
    p.param(QStringLiteral("ColumnHeader"), faultdesk::typeParam);
    // Start numbers sort as numbers, names as text.
    p(50010, [&] {
        // Clicks on any other column are ignored.
        if (column == 0)
            listview::MultiSortListView(0, mgl, listview::SortNumber);
        else if (column == 1)
            listview::MultiSortListView(1, mgl, listview::SortText);
    });
}

void Form2::Command7_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command7_Click"), QStringLiteral("Private Sub Command7_Click()"));
    // mgl_auswahl is the record from the last click in mgl.
    p(50010, [&] { m_mitglied = m_state.read<store::Mitglied>(mgl_auswahl); });
    // With fav_sperre set, unticking Check1 below does not run compactFavourites through
    // Check1_Click.
    p(50020, [&] { fav_sperre = true; });
    p(50030, [&] { Check1->setChecked(false); });
    p(50040, [&] { showMember(m_mitglied); });
    p(50050, [&] { fav_satz = 0; });
    p(50060, [&] {
        Frame2->hide();
        Frame1->show();
    });
    p(50070, [&] { fav_sperre = false; });
    p(50080, [&] { Text2->setFocus(); });
}

} // namespace cashbook
