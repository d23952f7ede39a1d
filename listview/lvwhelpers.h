#pragma once
#include "listview.h"

#include <QIcon>
#include <QString>
#include <cstdint>
#include <optional>

// The shared list routines of Module1. Each follows the procedure convention
// (faultdesk/procedure.h): it registers itself and its parameters in the trace
// and hands its run-time failures to the error dialog under module "Module1";
// LVColumnWidth ends silently instead.
namespace listview {

// How MultiSortListView reads the texts of the sorted column.
enum lvwSortType : int16_t {
    SortText = 0,    // as texts, by the list's own alphabetical sort
    SortNumber = 1,  // as numbers under the regional settings (2 before 10)
    SortDate = 2,    // as dates under the regional settings
};

// Adds one row to `lvw`. Every parameter after `lvw` is optional; leave it out
// with std::nullopt (or {}).
//   Index        1-based position of the new row (1 = first row); left out: appended.
//                Outside 1..rowCount()+1 raises error 35600.
//   Key          the row's key; a key already in the list raises error 35602.
//   icon         the row's large icon (kept, not drawn in the report view).
//   SmallIcon    the icon drawn before the main text.
//   Text         the main text (column 1).
//   SubItemsText texts of columns 2..n separated by tabs; a part that is exactly
//                "-" leaves its column empty, missing parts leave theirs empty,
//                parts beyond the last column are ignored.
//   Color        text colour of the row and all its sub-items, 0x00BBGGRR.
//   Bold         not 0: the row and all its sub-items in bold.
// While the list's sorting is on, the new row then moves to its sorted place.
// Returns the new row (nullptr when it could not be added).
//
// The program's callers all fill a list the same way, newest record on top:
//     lvwAddRow(daten, 1, QStringLiteral("k%1").arg(i), {}, {}, QString::number(i),
//               bezeichnung + '\t' + betrag + '\t' + limit);
QTreeWidgetItem* lvwAddRow(ListView* lvw, std::optional<int> Index = std::nullopt,
                           std::optional<QString> Key = std::nullopt, std::optional<QIcon> icon = std::nullopt,
                           std::optional<QIcon> SmallIcon = std::nullopt, std::optional<QString> Text = std::nullopt,
                           std::optional<QString> SubItemsText = std::nullopt,
                           std::optional<uint32_t> Color = std::nullopt, std::optional<int> Bold = std::nullopt);

// lvwAddRow with an index, a key, a text and sub-item texts and nothing else,
// given as views: the same procedure, the same trace and the same row. The row
// keeps its texts in one text and a key "k" + number as its number, so a
// window filling a large list from one reused buffer allocates once per row.
QTreeWidgetItem* lvwAddTextRow(ListView* lvw, int Index, QStringView Key, QStringView Text,
                               QStringView SubItemsText);

// Sorts `CurrentListView` by one column and reverses the list's one sort order
// on every call (the first call on a fresh list sorts descending). `Index` is
// 0 for the main text, k for sub-item k: the clicked header's position minus 1,
// as ListView::columnClick delivers it.
//   SortText    the list's own text sort of that column.
//   SortNumber  texts that read as numbers sort by value; empty cells come
//               before all numbers and texts starting with a letter after them
//               (ascending).
//   SortDate    texts that read as dates sort by date; other texts by their text.
// Every cell keeps the text and tag it had; the window is redrawn once. When the
// window's redrawing cannot be locked, the message "Can't lock window <handle>"
// is shown and nothing is sorted.
void MultiSortListView(int16_t Index, ListView* CurrentListView, lvwSortType vSortType = SortText);

// Called after a list has been filled. Makes every column wide enough for its
// texts (and, with AccountForHeaders, its header text), never narrower than it
// was laid out. Any failure ends it silently.
void LVColumnWidth(ListView* oListView, bool AccountForHeaders = false);

// The texts the sort compares in place of the cell texts (exposed for tests
// and benchmarks). `ok` is false when the text does not read as a number/date;
// the key is then the text itself.
QString numberSortKey(const QString& text, bool* ok = nullptr);
QString dateSortKey(const QString& text, bool* ok = nullptr);

} // namespace listview
