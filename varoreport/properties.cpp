#include "properties.h"

#include "runtimeerror.h"
#include "varoreport.h"
#include "varoreportproperties.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace varo {

BorderFrame::BorderFrame(QWidget* control) : QWidget(control)
{
    setObjectName(QStringLiteral("BorderFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    control->installEventFilter(this);
}

void BorderFrame::setStyle(int style)
{
    m_style = style;
    setVisible(style == 1);
    raise();
    update();
}

bool BorderFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::Show)
            raise(); // stays above children added later
    }
    return QWidget::eventFilter(watched, event);
}

void BorderFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

BorderFrame* attachBorder(QWidget* control)
{
    auto* frame = new BorderFrame(control);
    frame->setStyle(1);
    return frame;
}

QFont ambientFont(const QWidget* control)
{
    if (const QWidget* parent = control->parentWidget())
        return parent->font();
    return QApplication::font();
}

qint32 ambientForeColor(const QWidget* control)
{
    const QPalette palette = control->parentWidget() ? control->parentWidget()->palette() : QApplication::palette();
    const QColor c = palette.color(QPalette::WindowText);
    return static_cast<qint32>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace varo
