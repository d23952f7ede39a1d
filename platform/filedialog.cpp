#include "filedialog.h"

#include <QFileDialog>

namespace platform {
namespace {
FileDialogs::Hook& hookStorage()
{
    static FileDialogs::Hook hook;
    return hook;
}
} // namespace

void FileDialogs::setHook(Hook hook) { hookStorage() = std::move(hook); }
void FileDialogs::clearHook() { hookStorage() = nullptr; }

QString FileDialogs::getOpenFileName(QWidget* parent, const FileDialogRequest& request)
{
    if (hookStorage())
        return hookStorage()(request);
    QFileDialog dialog(parent, request.caption, request.startFolder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Shown as the filter's name alone; the pattern matches without regard to
    // letter case (the export file may come as .DAT or .dat on this platform).
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.pattern + QStringLiteral(")"));
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace platform
