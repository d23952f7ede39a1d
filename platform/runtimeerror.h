#pragma once
#include <QString>
#include <exception>
#include <string>

namespace platform {

// The run-time failure every layer raises: the platform's error number and its
// German description. The procedure convention hands it to the error dialog.
class RuntimeError : public std::exception {
public:
    explicit RuntimeError(int number, const QString& description = {});
    int number() const noexcept { return m_number; }
    QString description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // German text of a platform error number ("Überlauf" for 6 ...).
    static QString standardDescription(int number);

private:
    int m_number;
    QString m_description;
    std::string m_what;
};

[[noreturn]] void raiseError(int number, const QString& description = {});

// Frequently used numbers.
enum ErrorNumber {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,
    ErrTypeMismatch = 13,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrBadRecordLength = 59,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrBadRecordNumber = 63,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrObjectNotSet = 91,
    ErrInvalidProperty = 380,
    ErrInvalidPicture = 481,
    ErrPrinter = 482,
};

} // namespace platform
