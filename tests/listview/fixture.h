#pragma once
#include "faultdesk.h"
#include "listview.h"
#include "lvwhelpers.h"
#include "messagebox.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

// A window holding one list. Failures are answered from a queue and their
// protocols go to a temporary folder; message boxes are recorded.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        desk().clearTrace();
        desk().setExecutablePath(dir.filePath(QStringLiteral("rangeledger")));
        desk().setFallbackFolder(dir.filePath(QStringLiteral("peruser")));
        window = std::make_unique<QWidget>();
        list = new listview::ListView(window.get());
        list->setObjectName(QStringLiteral("daten"));
        list->setGeometry(0, 0, 460, 260);
    }

    static faultdesk::FaultDesk& desk() { return faultdesk::FaultDesk::instance(); }

    // Rows as the program adds them: position 1, key "k" + number.
    void addRow(int record, const QString& text, const QString& subItems = QString())
    {
        listview::lvwAddRow(list, 1, QStringLiteral("k%1").arg(record), std::nullopt, std::nullopt, text,
                            subItems.isNull() ? std::nullopt : std::optional<QString>(subItems));
    }

    // The texts of one column from the top.
    QStringList column(int c) const
    {
        QStringList out;
        for (int i = 0; i < list->rowCount(); ++i)
            out << list->rowAt(i)->text(c);
        return out;
    }

    QStringList keys() const
    {
        QStringList out;
        for (int i = 0; i < list->rowCount(); ++i)
            out << listview::ListView::key(list->rowAt(i));
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
    listview::ListView* list = nullptr;
    platform::MessageRecorder messages;
};
