#pragma once
#include <QString>
#include <QTemporaryDir>
#include <optional>

// A temporary folder of the test's own. A death test whose child is a new run
// of the test program (always so on Windows) finds there the folder of the
// test that started it, so both look at the same files.
class TestFolder {
public:
    TestFolder();
    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }

private:
    std::optional<QTemporaryDir> m_temporary;
    QString m_path;
};
