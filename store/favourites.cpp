#include "favourites.h"

#include "programstate.h"
#include "runtimeerror.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace store {
namespace {

// Makes a rename in the folder survive a power cut.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void compactFavourites(ProgramState& state, int32_t mitgliedsnr)
{
    const QString datPath = state.dataFile(QString::fromLatin1(Favorit::FileName));
    const QString neuPath = state.dataFile(QString::fromLatin1(FavouritesTemporaryName));

    // Leftovers of an interrupted run are not ours to keep.
    QFile::remove(neuPath);
    {
        RecordFile neu;
        neu.open(neuPath, Favorit::Length);
        try {
            int64_t kept = 0;
            for (int64_t i = 1; i <= state.anzahl_favoriten; ++i) {
                const Favorit& f = state.read<Favorit>(i);
                if (f.number() != double(mitgliedsnr))
                    neu.write(++kept, f);
            }
            neu.sync();
            // Renamed over the old file only when the system stored it all.
            neu.close();
        } catch (...) {
            neu.closeQuietly();
            QFile::remove(neuPath);
            throw;
        }
    }

    if (::rename(QFile::encodeName(neuPath).constData(), QFile::encodeName(datPath).constData()) != 0) {
        const int error = errno;
        QFile::remove(neuPath);
        platform::raiseError(error == ENOENT ? platform::ErrFileNotFound : platform::ErrPathFileAccess);
    }
    syncFolder(state.datenpfad.isEmpty() ? QStringLiteral(".") : state.datenpfad);

    // The open handle still names the old file.
    state.open<Favorit>();
    state.recount<Favorit>();
}

} // namespace store
