/*
 * Gives each faultdesk test a fresh, repeatable state on the shared FaultDesk singleton. SetUp
 * clears the trace and installs a fixed clock, paths inside the test's temporary folder, system
 * info and an empty printer setup. TearDown removes the clock and printer hooks again, so no later
 * test inherits them.
 */
#pragma once
#include "faultdesk.h"
#include "faultdeskdialog.h"
#include "messagebox.h"
#include "testfolder.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

// Every test starts with an empty trace, a fixed clock (27 March 2004,
// 14:03:22), the program "rangeledger" in a temporary folder and answers taken
// from a queue instead of the window.
class FaultDeskTest : public ::testing::Test {
protected:
    static QDateTime fixedTime() { return QDateTime(QDate(2004, 3, 27), QTime(14, 3, 22)); }

    void SetUp() override
    {
        // Every path set below lies inside this folder, so an invalid folder would make all later
        // steps fail for the wrong reason.
        ASSERT_TRUE(dir.isValid());
        desk().clearTrace();
        desk().setClock([] { return fixedTime(); });
        desk().setExecutablePath(dir.filePath(QStringLiteral("rangeledger")));
        desk().setFallbackFolder(dir.filePath(QStringLiteral("peruser")));
        faultdesk::SystemInfo info;
        info.platformId = 2;
        info.major = 5;
        info.minor = 1;
        // 0x10000 + 2600 is 68136, yet the expected protocol reads Build 2600, so only the low 16
        // bits are shown.
        info.build = 0x10000 + 2600;
        // The NUL and the text after it let the protocol tests see the service pack cut at the
        // first NUL.
        info.servicePack = QStringLiteral("Service Pack 2") + QChar(0) + QStringLiteral("rest");
        desk().setSystemInfo(info);
        desk().setPrinterSetup({});
    }

    void TearDown() override
    {
        desk().setClock({});
        desk().setPrinterSetup({});
    }

    static faultdesk::FaultDesk& desk() { return faultdesk::FaultDesk::instance(); }

    QString path(const QString& name) const { return dir.filePath(name); }

    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        // A missing file reads as an empty array instead of failing the test.
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    TestFolder dir;
};
