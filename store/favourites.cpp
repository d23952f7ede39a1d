#include "favourites.h"

#include "programstate.h"
#include "runtimeerror.h"
#include "safeio.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace store {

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

    // The program still has the old file open; the rename replaces it all the same.
    if (const int error = platform::renameFile(neuPath, datPath)) {
        QFile::remove(neuPath);
        platform::raiseError(error == ENOENT ? platform::ErrFileNotFound : platform::ErrPathFileAccess);
    }
    // Makes the rename survive a power cut.
    platform::syncFolder(state.datenpfad.isEmpty() ? QStringLiteral(".") : state.datenpfad);

    // The open handle still names the old file.
    state.open<Favorit>();
    state.recount<Favorit>();
}

} // namespace store
