// Filling and sorting lists of the size of a club's member list.
#include "faultdesk.h"
#include "listview.h"
#include "lvwhelpers.h"

#include <QApplication>
#include <QLocale>
#include <benchmark/benchmark.h>

namespace {

// Gives a fixed name for each index, so every run fills the same rows. For i = 1: (1·7919) % 7 = 2
// picks "Ötzel", and (1·104729) % 1000 = 729, giving "Ötzel 729". The surnames include an umlaut
// and a lower-case one.
QString memberName(int i)
{
    static const char* surnames[] = {"Meier", "Schulz", "Ötzel", "berg", "Zander", "Albrecht", "Kunz"};
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(surnames[(i * 7919) % 7])).arg((i * 104729) % 1000);
}

// Keys run k1 to kN. The start number is (i·7919) % (rows + 1), which scatters the numbers over 0
// to rows. With 500 rows, i = 1 gives 7919 % 501 = 404.
void fill(listview::ListView& list, int rows)
{
    for (int i = 1; i <= rows; ++i)
        listview::lvwAddRow(&list, 1, QStringLiteral("k%1").arg(i), std::nullopt, std::nullopt,
                            QString::number((i * 7919) % (rows + 1)), memberName(i));
}

void setUpList(listview::ListView& list)
{
    list.setColumns({QStringLiteral("Startnr"), QStringLiteral("Name")}, {900, 3000});
}

void BM_FillMemberList(benchmark::State& state)
{
    for (auto _ : state) {
        listview::ListView list;
        setUpList(list);
        fill(list, int(state.range(0)));
        // Column sizing runs inside the timed loop, so it is part of the figure.
        listview::LVColumnWidth(&list, true);
        benchmark::DoNotOptimize(list.rowCount());
    }
    // One item is one row, counted once per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillMemberList)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same rows given as views of buffers reused from row to row, as the cash
// book fills its member lists.
void BM_FillMemberListFromViews(benchmark::State& state)
{
    // The row count comes from the benchmark argument, 500 or 2000.
    const int rows = int(state.range(0));
    // The texts are made outside the timed loop: the figure is the list's.
    QStringList keys, numbers, names;
    for (int i = 1; i <= rows; ++i) {
        keys << QStringLiteral("k%1").arg(i);
        numbers << QString::number((i * 7919) % (rows + 1));
        names << memberName(i);
    }
    for (auto _ : state) {
        listview::ListView list;
        setUpList(list);
        // The batch is opened for the full row count. finish() must come before the column widths
        // are taken.
        listview::FillBatch batch(&list, rows);
        for (int i = 0; i < rows; ++i)
            listview::lvwAddTextRow(&list, 1, keys[i], numbers[i], names[i]);
        batch.finish();
        listview::LVColumnWidth(&list, true);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_FillMemberListFromViews)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// Refilling a list the user has sorted: every row takes its sorted place.
void BM_FillSortedList(benchmark::State& state)
{
    for (auto _ : state) {
        listview::ListView list;
        setUpList(list);
        // The sort is set before the fill, so every row added is placed while sorting is active.
        list.setSort(1, true, Qt::AscendingOrder);
        fill(list, int(state.range(0)));
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillSortedList)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state)
{
    // The second argument carries the sort type. Text sorts the name column, while number and date
    // sort the start-number column.
    const auto type = listview::lvwSortType(state.range(1));
    listview::ListView list;
    setUpList(list);
    // The list is built once outside the timed loop, so only the sort calls are measured.
    fill(list, int(state.range(0)));
    const int16_t column = type == listview::SortText ? 1 : 0;
    for (auto _ : state)
        listview::MultiSortListView(column, &list, type);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Sort)
    ->Args({2000, listview::SortText})
    ->Args({2000, listview::SortNumber})
    ->Args({2000, listview::SortDate})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is set only when no platform is chosen, so a platform given from outside still
    // applies.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The default locale is German on every machine, so the texts and their comparisons are the
    // same wherever the benchmark runs.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    faultdesk::ScopedAnswers answers;  // a failure must not wait for a click
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
