/*
 * Shows a file-open or file-save dialog built from a FileDialogRequest, unless a hook is set, in
 * which case the hook's answer takes the dialog's place. The hook lives in one function-local
 * static shared by both dialogs, so setHook and clearHook govern every later call until changed
 * again. Save answers from either source pass through withSuffix, so a name without an extension
 * gains the pattern's.
 */
#include "filedialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platform {
namespace {
FileDialogs::Hook& hookStorage()
{
    // Constructed on first call and kept for the program's life; it stays empty until setHook
    // gives it a target.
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
    // Folders are listed so the user can move between them; NoDotAndDotDot hides the "." and ".."
    // entries.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

namespace {

QString withSuffix(const QString& path, const QString& pattern)
{
    // Example: pattern "*.pdf" gives suffix "pdf", so "/tmp/report" becomes "/tmp/report.pdf",
    // while "/tmp/report.txt" is returned as is because it already has a suffix; a pattern not
    // starting with "*." leaves every path unchanged.
    const QString suffix = pattern.startsWith(QStringLiteral("*.")) ? pattern.mid(2) : QString();
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

} // namespace

QString FileDialogs::getSaveFileName(QWidget* parent, const FileDialogRequest& request)
{
    if (hookStorage())
        return withSuffix(hookStorage()(request), request.pattern);
    const QFileInfo proposal(request.startFolder);
    QFileDialog dialog(parent, request.caption, proposal.absolutePath());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.pattern + QStringLiteral(")"));
    if (request.pattern.startsWith(QStringLiteral("*.")))
        dialog.setDefaultSuffix(request.pattern.mid(2));
    dialog.selectFile(proposal.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // A name that already has a suffix, such as one the dialog's default suffix completed, is not
    // given a second one.
    return withSuffix(dialog.selectedFiles().constFirst(), request.pattern);
}

} // namespace platform
