#include "faultdesk.h"
#include "procedure.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// What every procedure of the program pays: the entry, its parameters and the
// statements run under the handler, with a full trace of 40 entries.
static void BM_ProcedureWithTwoParamsAndThreeStatements(benchmark::State& state)
{
    int sum = 0;
    for (auto _ : state) {
        faultdesk::Procedure p("Form1", "Form_QueryUnload",
                               "Private Sub Form_QueryUnload(Cancel As Integer, UnloadMode As Integer)");
        p.param("UnloadMode", 1).param("Cancel", 0);
        p(50010, [&] { ++sum; });
        p(50020, [&] { ++sum; });
        p(50030, [&] { ++sum; });
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ProcedureWithTwoParamsAndThreeStatements);

static void BM_StatementOnly(benchmark::State& state)
{
    faultdesk::Procedure p("Module1", "rw_num", "Public Sub rw_num(wert, fk)");
    int sum = 0;
    for (auto _ : state)
        p(50010, [&] { ++sum; });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_StatementOnly);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
