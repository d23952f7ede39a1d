#pragma once
#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QListWidget;

namespace faultdesk {

struct Failure;

// A command button whose caption wraps onto a second line when it is too long.
class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The error dialog window: shows one failure with the trace and returns the
// index of the answer button the user pressed. Leaving it any other way
// (Escape, the window manager's close) is not possible.
class FaultDeskDialog : public QDialog {
    Q_OBJECT
public:
    static const QString FehlerCaption;
    static const QString CallStackCaption;
    static const std::array<QString, 4> ErrTitles;
    static const QString CommentText;

    explicit FaultDeskDialog(QWidget* parent = nullptr);

    // Fills the value labels and the caption.
    void showFailure(const Failure& failure, const QString& caption);
    void FillCallStackList(const QStringList& trace);
    void ArrangeDialog(int16_t contBits);
    // Shows the window modally until an answer button is pressed; returns its index.
    int showModal();
    int answer() const { return m_answer; }

    QGroupBox* framComment;
    QLabel* lblComment;
    QGroupBox* framFehler;
    QLabel* Label1;
    std::array<QLabel*, 4> lblErrTitel;
    std::array<QLabel*, 4> lblError;
    QGroupBox* framProtocol;
    std::array<QPushButton*, 4> cmdProtocol;
    QGroupBox* framCallStack;
    QListWidget* lstCallStack;
    QGroupBox* framContinue;
    std::array<QPushButton*, 4> cmdContinue;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Names for assistive technology.
    void nameControls();
    // A row of the error description, announced with its caption.
    void showErrorValue(int row, const QString& value);
    void cmdContinue_Click(int index);
    void cmdProtocol_Click(int index);

    int m_answer = 2;
};

} // namespace faultdesk
