#pragma once
// Fixture for the control's tests: a private folder as XDG_RUNTIME_DIR (on
// Windows as the temporary folder), a control with known fonts and colours,
// and the spool read back as lines.
#include "varoreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

struct LocaleGuard {
    QLocale saved;
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

// Restores an environment variable when the test ends.
struct EnvGuard {
    QByteArray name;
    QByteArray value;
    bool had;
    explicit EnvGuard(const char* n) : name(n), value(qgetenv(n)), had(qEnvironmentVariableIsSet(n)) {}
    ~EnvGuard()
    {
        if (had)
            qputenv(name.constData(), value);
        else
            qunsetenv(name.constData());
    }
};

// The fourteen lines of a text record's font part.
inline Lines fontLines(const std::string& name, int size, int bold, int underline, int italic,
                       int strike, long color)
{
    return {"#fontname", name, "#fontsize", std::to_string(size), "#fontbold", std::to_string(bold),
            "#fontunderline", std::to_string(underline), "#fontitalic", std::to_string(italic),
            "#fontstrikethru", std::to_string(strike), "#fontcolor", std::to_string(color)};
}

inline Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
#ifdef Q_OS_WIN
        // Windows keeps the spool in the user's temporary folder.
        qputenv("TMP", QFile::encodeName(QDir::toNativeSeparators(m_dir.path())));
        qputenv("TEMP", QFile::encodeName(QDir::toNativeSeparators(m_dir.path())));
#else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
#endif
        report = std::make_unique<varoreport>();
        report->setFontHeader(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
        QFont detail(QStringLiteral("Arial"), 10);
        report->setFontDetail(detail);
        QFont footer(QStringLiteral("Arial"), 8);
        footer.setItalic(true);
        report->setFontFooter(footer);
        report->setForeColorHeader(255);
        report->setForeColorDetail(0);
        report->setForeColorFooter(8421504);
    }
    void TearDown() override { report.reset(); }

    QString folder() const { return m_dir.path() + QStringLiteral("/varoreport/"); }
    QString spoolPath() const { return folder() + QStringLiteral("page$.tmp"); }

    // The spool as the file holds it once the event loop has run.
    QByteArray spoolBytes() const
    {
        QCoreApplication::processEvents();
        QFile file(spoolPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    // The spool's lines; every line must end in CR LF.
    Lines spoolLines() const
    {
        const QByteArray bytes = spoolBytes();
        Lines lines;
        if (bytes.isEmpty())
            return lines;
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QList<QByteArray> parts = bytes.split('\n');
        parts.removeLast();
        for (QByteArray part : parts) {
            EXPECT_TRUE(part.endsWith('\r')) << part.constData();
            part.chop(1);
            lines.emplace_back(part.constData(), part.size());
        }
        return lines;
    }

    QStringList tempFiles() const
    {
        return QDir(folder()).entryList({QStringLiteral("page$*.tmp")}, QDir::Files | QDir::System);
    }

    std::unique_ptr<varoreport> report;

private:
    EnvGuard m_xdg{"XDG_RUNTIME_DIR"};
    EnvGuard m_tmp{"TMP"};
    EnvGuard m_temp{"TEMP"};
    QTemporaryDir m_dir;
};

// Runs a call and returns the platform error number it threw (0 for none).
template <typename F>
int errorOf(F&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return varoreport::ErrorNumber(e);
    }
    return 0;
}
