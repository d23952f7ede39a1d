// Writing one record: the store's write, which keeps what it covers so that a
// failed write can be taken back, against a bare pwrite of the same bytes.
// Overwrites in place (evening totals) and appends (purchase lines), without
// the booking's sync so that the disk does not hide the difference.
#include "recordfile.h"
#include "records.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Records = 1000;

QByteArray record()
{
    store::Teilnehmer t;
    t.serien = 2.0f;
    t.betrag = 5.0f;
    t.serientyp = QStringLiteral("Luftgewehr");
    t.name = QStringLiteral("Muster Erika");
    return t.encode();
}

void BM_StoreOverwrite(benchmark::State& state)
{
    QTemporaryDir dir;
    store::RecordFile f;
    f.open(dir.filePath(QStringLiteral("teilnehmer.dat")), store::Teilnehmer::Length);
    const QByteArray bytes = record();
    for (int i = 1; i <= Records; ++i)
        f.writeBytes(i, bytes);
    int64_t n = 0;
    for (auto _ : state)
        f.writeBytes(n++ % Records + 1, bytes);
}
BENCHMARK(BM_StoreOverwrite);

void BM_StoreAppend(benchmark::State& state)
{
    QTemporaryDir dir;
    store::RecordFile f;
    f.open(dir.filePath(QStringLiteral("teilnehmer.dat")), store::Teilnehmer::Length);
    const QByteArray bytes = record();
    int64_t n = 0;
    for (auto _ : state) {
        // Start again now and then so that the file stays small.
        if (n == 100000) {
            state.PauseTiming();
            f.close();
            QFile::remove(dir.filePath(QStringLiteral("teilnehmer.dat")));
            f.open(dir.filePath(QStringLiteral("teilnehmer.dat")), store::Teilnehmer::Length);
            n = 0;
            state.ResumeTiming();
        }
        f.writeBytes(++n, bytes);
    }
}
BENCHMARK(BM_StoreAppend);

void BM_BarePwrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const int fd = ::open(QFile::encodeName(dir.filePath(QStringLiteral("teilnehmer.dat"))).constData(),
                          O_RDWR | O_CREAT, 0644);
    const QByteArray bytes = record();
    int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(::pwrite(fd, bytes.constData(), size_t(bytes.size()), (n++ % Records) * bytes.size()));
    }
    ::close(fd);
}
BENCHMARK(BM_BarePwrite);

} // namespace
