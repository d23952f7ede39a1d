#pragma once
#include <QColor>
#include <QLabel>

namespace platform {

// A label with a caption, font, alignment, background colour, border colour
// and border style; stands in for the framed label the windows were laid out with.
class FramedLabel : public QLabel {
    Q_OBJECT
public:
    enum BorderStyle { NoBorder = 0, SingleBorder = 1, RaisedBorder = 2, SunkenBorder = 3 };

    explicit FramedLabel(QWidget* parent = nullptr);

    void setCaption(const QString& caption) { setText(caption); }
    QString caption() const { return text(); }
    void setBackColor(const QColor& color);
    QColor backColor() const { return m_backColor; }
    void setForeColor(const QColor& color);
    QColor foreColor() const { return m_foreColor; }
    void setBorderColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return m_borderStyle; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backColor = Qt::white;
    QColor m_foreColor = Qt::black;
    QColor m_borderColor = Qt::black;
    BorderStyle m_borderStyle = SingleBorder;
};

// Colours are kept as the platform's 0x00BBGGRR numbers in layouts and files.
QColor colorFromBgr(unsigned int bgr);
unsigned int colorToBgr(const QColor& color);

} // namespace platform
