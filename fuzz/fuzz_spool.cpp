// The control's spool readers: any bytes as "page$.tmp", counted into the
// page list, indexed page by page, and every page read into drawing commands
// by the preview's and the printer's reader.
#include "displaylist.h"
#include "fuzzfile.h"
#include "pageindex.h"
#include "runtimeerror.h"
#include "spool.h"
#include "spoolfolder.h"
#include "spoolformat.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // A spool folder of this run's own; text measuring needs a GUI application.
    static QTemporaryDir runtime;
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

namespace {

void readPage(const QByteArray& bytes, varo::SpoolDialect dialect)
{
    // Picture paths come from the input: nothing is loaded.
    varo::SpoolPageReader reader(dialect, [](const QString&) { return varo::DrawPicture{}; });
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line(bytes.constData() + start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        reader.feed(line, true);
        start = end + 1;
    }
    reader.take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (qsizetype start = 0; start <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = bytes.sliced(start, end - start);
        varo::ReadSpoolNumber(line);
        varo::spoolValueCount(line);
        start = end + 1;
    }
    try {
        varo::Spool& spool = varo::Spool::instance();
        spool.folder();
        spool.deleteSpool();
        const QByteArray path = QFile::encodeName(varo::spoolFolderPath() + QStringLiteral("page$.tmp"));
        FILE* f = std::fopen(path.constData(), "wb");
        if (!f)
            return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        spool.pageList();

        varo::PageIndex index;
        if (index.refresh(spool.folder())) {
            for (int n = 1; n <= index.count() && n <= 50; ++n) {
                const QByteArray page = index.read(*index.page(n));
                readPage(page, varo::SpoolDialect::Preview);
                readPage(page, varo::SpoolDialect::Printer);
            }
        }
    } catch (const platform::RuntimeError&) {
    }
    return 0;
}
