#pragma once
#include "kassenabschluss.h"

#include <QList>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTreeWidget;

namespace store {
class ProgramState;
}

namespace cashclose {

// The window "Kassenabschluss": the count of the box at the current evening's
// end, saved as a new close in "kassenabschluss.dat"; the evening's closes
// listed, a correction saved as a close of its own.
class CashCloseWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the window for the state's current evening (modeless, deleted when
    // closed). Without a saved current evening it says so and opens nothing.
    static CashCloseWindow* open(store::ProgramState& state, QWidget* parent = nullptr);

    CashCloseWindow(store::ProgramState& state, int abend, QWidget* parent = nullptr);

    // What "Kassenbericht anzeigen" does with a close (the report preview).
    // Without it the button is hidden and saving asks nothing more.
    static void setReportHook(std::function<void(const Kassenabschluss&)> show);

    // Saves the close as entered; false when a check or the write failed
    // (the message was shown then).
    bool saveClose();
    // Fills the fields from the listed close `nummer` for its correction.
    void startCorrection(int nummer);

    const QList<Kassenabschluss>& closes() const { return m_closes; }
    // The close as the fields hold it now (amounts that do not read as
    // amounts count as 0).
    Kassenabschluss entered() const;

private:
    void createControls();
    void connectHandlers();
    void fill(const Kassenabschluss& close);
    void loadCloses(bool reportBrokenChain);
    void showList();
    void recalculate();
    void addSpending(const QString& text = {}, const QString& amount = {});
    // Parse problems of the money fields, each naming its field.
    QStringList amountProblems() const;
    void setValue(QLabel* label, const QString& caption, const QString& value);
    int selectedClose() const;

    store::ProgramState& m_state;
    int m_abend = 0;
    int m_lines = 0;
    Kassenabschluss m_base; // the evening's data and takings
    int m_correcting = 0;
    QList<Kassenabschluss> m_closes;

    QLabel* m_evening = nullptr;
    QLineEdit* m_anfang = nullptr;
    QLabel* m_einnahmen = nullptr;
    QTableWidget* m_ausgaben = nullptr;
    QPushButton* m_addSpending = nullptr;
    QPushButton* m_removeSpending = nullptr;
    QLabel* m_soll = nullptr;
    std::array<QSpinBox*, Denominations.size()> m_anzahl{};
    std::array<QLabel*, Denominations.size()> m_rowSum{};
    QLabel* m_ist = nullptr;
    QLabel* m_differenz = nullptr;
    QLineEdit* m_begruendung = nullptr;
    QLineEdit* m_gezaehltVon = nullptr;
    QLineEdit* m_zweiterZaehler = nullptr;
    QLineEdit* m_entnahme = nullptr;
    QLabel* m_verbleibt = nullptr;
    QLabel* m_grundCaption = nullptr;
    QLineEdit* m_grund = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_correct = nullptr;
    QPushButton* m_report = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace cashclose
