#pragma once
#include "displaylist.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <list>
#include <memory>

class QScrollBar;

namespace varo {

// The strip of small pages beside the page surface. It paints only the
// small pages in view, each from its page's display list, once, at the
// screen's density, and keeps a few of them for the next paint (until the
// window moves to a screen of another density).
class ThumbnailStrip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int thumbnailsPainted READ thumbnailsPainted)
public:
    explicit ThumbnailStrip(QWidget* parent = nullptr);

    // How many pages there are, a page's display list (1-based), and what a
    // click on a page does (0-based index).
    std::function<int()> pageCount;
    std::function<std::shared_ptr<const DisplayList>(int index)> pageAt;
    std::function<void(int index)> clicked;

    // The paper in twips (for the small pages' shape) and the page shown.
    void setPaper(double widthTwips, double heightTwips);
    void setCurrent(int index);
    // The pages or the spool changed: every small page is painted anew.
    Q_INVOKABLE void pagesChanged();
    // The small pages painted since the strip was made (for tests and benchmarks).
    int thumbnailsPainted() const { return m_painted; }
    // The top of a page's small picture within the whole strip, and its rectangle in view.
    Q_INVOKABLE QRect thumbnailRect(int index) const;

    static constexpr int StripWidth = 150;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSize thumbnailSize() const;
    int rowHeight() const;
    void setScrollRange();
    void ensureVisible(int index);
    QImage thumbnail(int index);

    QScrollBar* m_bar = nullptr;
    double m_paperWidth = 21 * 567.0;
    double m_paperHeight = 29 * 567.0;
    int m_current = -1;
    int m_painted = 0;
    struct Cached {
        int index;
        QImage image;
    };
    std::list<Cached> m_cache; // most recently used first
};

} // namespace varo
