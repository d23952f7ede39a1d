#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace platform {

struct FileDialogRequest {
    QString caption;
    QString startFolder;
    QString filterName;            // "Importdatei (TXT055.DAT)"
    QString pattern;               // "*.DAT"; matched without regard to letter case
};

// File-open and file-save dialogs with a hook through which tests give the
// answer (an empty text is a cancel).
class FileDialogs {
public:
    using Hook = std::function<QString(const FileDialogRequest&)>;
    static QString getOpenFileName(QWidget* parent, const FileDialogRequest& request);
    // Asks where to save: startFolder is the proposed file (folder and name).
    // The dialog does not ask about an existing file; the caller does. A name
    // typed without an extension gets the pattern's ("*.pdf": ".pdf").
    static QString getSaveFileName(QWidget* parent, const FileDialogRequest& request);
    static void setHook(Hook hook);
    static void clearHook();
};

} // namespace platform
