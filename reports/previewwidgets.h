#pragma once
#include <QIcon>
#include <QScrollBar>
#include <QWidget>

class QToolButton;

// The preview window's own controls: its scroll bars, the up-down control of
// the copy count, the page canvases and the toolbar pictures.
namespace reports {

class RecordedReport;

// A scroll bar whose range runs from `minimum` at its left (top) end to
// `maximum` at the other end, also when the maximum is the smaller number
// (a canvas narrower than the viewport gives -10 ... -1353). QScrollBar holds
// 0 ... |maximum - minimum| / unit, a position for every `unit` twips; the
// values here are the mapped ones, and the far end is always one of them.
class RangeScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit RangeScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setMappedRange(int minimum, int maximum, int unit = 1);
    // The small and the large step in mapped values.
    void setMappedSteps(int small, int large);
    int mappedMinimum() const { return m_min; }
    int mappedMaximum() const { return m_max; }
    int unit() const { return m_unit; }
    int mappedValue() const { return toMapped(value()); }
    void setMappedValue(int value);

signals:
    void mappedValueChanged(int value);

private:
    int toMapped(int barValue) const;
    int toBar(int value) const;

    int m_min = 0;
    int m_max = 0;
    int m_unit = 1;
};

// The up-down control: two arrow buttons; the program keeps the count.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void upClicked();
    void downClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

// A canvas: one page of the report, painted from its display list in twips
// at 15 twips a pixel, only where the paint event asks.
class PageCanvas : public QWidget {
public:
    PageCanvas(const RecordedReport& pages, int number, QWidget* parent);
    // Pixels per 15 twips: 1 shows the page at its designed size.
    void setZoom(double zoom) { m_zoom = zoom; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const RecordedReport& m_pages;
    int m_number;
    double m_zoom = 1.0;
};

// The font of the toolbar's text boxes: System 9.75 bold.
QFont systemBold(const QFont& base);

// The toolbar's pictures: a printer, and a printer with a swap arrow.
QIcon printerIcon(bool swap);

} // namespace reports
