#pragma once

#include <QApplication>

namespace reports {

// The hourglass while a report is printed, drawn or saved, taken back at the
// end unless the error dialog has taken it back already.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer()
    {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace reports
