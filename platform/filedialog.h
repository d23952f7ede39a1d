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

// File-open dialog with a hook through which tests give the answer
// (an empty text is a cancel).
class FileDialogs {
public:
    using Hook = std::function<QString(const FileDialogRequest&)>;
    static QString getOpenFileName(QWidget* parent, const FileDialogRequest& request);
    static void setHook(Hook hook);
    static void clearHook();
};

} // namespace platform
