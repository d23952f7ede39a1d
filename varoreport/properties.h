#pragma once
#include <QColor>
#include <QFont>
#include <QWidget>

class varoreport;

// The control's own border and what a new instance takes from its container.
namespace varo {

// Draws a one-pixel frame over the edge of the control while its style is
// BSFixedSingle; follows the control's size and lets the mouse through.
class BorderFrame : public QWidget {
public:
    explicit BorderFrame(QWidget* control);
    int style() const { return m_style; }
    void setStyle(int style);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_style = 1;
};

BorderFrame* attachBorder(QWidget* control);
// The border and the property reports a new control needs.
void attachProperties(varoreport* control);

// The container's font and text colour for a new instance: those of the
// parent widget, or the application's when there is none.
QFont ambientFont(const QWidget* control);
qint32 ambientForeColor(const QWidget* control);

} // namespace varo
