#pragma once
#include <QString>
#include <QTemporaryDir>

// A real small file system (tmpfs) for the tests of a full disk. On Linux it
// is mounted here, which needs the right to mount (root in the test
// machines). Under Wine the runner (scripts/windows/wine-test.sh) mounts the
// disks and names their folder in RANGELEDGER_SMALL_DISKS; one of the asked
// size is emptied and used. Where neither is at hand, isMounted() is false and
// the test skips.
class SmallDisk {
public:
    explicit SmallDisk(const char* size = "256k");
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }

    // Fills the disk up to the last byte with a file of that name.
    void fill(const QString& name = QStringLiteral("filler"));
    void freeSpace(const QString& name = QStringLiteral("filler"));

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};

// Skips the test when no small disk can be mounted here.
#define REQUIRE_SMALL_DISK(disk)                                                                                   \
    if (!(disk).isMounted())                                                                                       \
    GTEST_SKIP() << "no small tmpfs disk here (needs the right to mount; under Wine the runner's disks)"
