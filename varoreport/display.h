#pragma once
#include "displaylist.h"
#include "pageindex.h"
#include "varoreport.h"

#include <QObject>
#include <functional>
#include <list>
#include <memory>

class QComboBox;
class QFrame;
class QKeyEvent;
class QMouseEvent;
class QPushButton;
class QScrollBar;
class QToolButton;
class QWheelEvent;

namespace varo {

class PageListModel;
class PreviewSurface;
class ThumbnailStrip;

// The visible face of the control: the tool row, the page surface and the
// scroll bars; zoom, paging, keys and the magnifier. A page is read from the
// spool once into a display list and then only repainted.
class PreviewDisplay : public QObject {
    Q_OBJECT
public:
    PreviewDisplay(varoreport* control, float& paperWidth, float& paperHeight, EOrientation& orientation);
    ~PreviewDisplay() override;

    QComboBox* pageList() const { return m_cmbPage; }
    PageListModel* pageEntries() const { return m_pageEntries; }
    PreviewSurface* surface() const { return m_prv; }
    QToolButton* button(int index) const;

    // Sizes the surface for the zoom step and draws the selected page. Throws.
    void applyZoom();
    // The same once the event loop runs: a report of many pages is not drawn
    // again at every page end. Calls before then are folded into one.
    void applyZoomLater();
    // Draws now what applyZoomLater still owes (before the surface font is
    // used or replaced). A failure goes to ErrorOccurred.
    void settle();
    int zoomIndex() const;
    // Selects a zoom step and applies it (no event).
    void setZoomIndex(int index);
    int pageIndex() const;
    // Blanks the surface and moves both scroll bars to 0.
    void clearView();
    // The index and the pages read are dropped (the spool was replaced).
    void forgetSpool();

    void layoutChildren();
    void shown();
    void keyPressed(QKeyEvent* event);
    void buttonClicked(int index);
    void mousePressed(QMouseEvent* event);
    // The wheel scrolls and, one turn past a page's end, turns the page;
    // with Ctrl it steps the zoom as the zoom buttons do.
    void wheelTurned(QWheelEvent* event);

    bool thumbnailsVisible() const { return m_thumbnailsVisible; }
    void setThumbnailsVisible(bool visible);
    ThumbnailStrip* thumbnails() const { return m_strip; }

    // Runs a piece of the control's own event handling: a failure is
    // reported through ErrorOccurred and goes no further.
    void guarded(const std::function<void()>& work);

    // Prints a page range for the Print button.
    std::function<void(int from, int to)> printPages;
    // Writes all pages to a PDF file for the Save as PDF button.
    std::function<void(const QString& fileName)> exportPdf;

private:
    void drawPage(int h, int v);
    void placeSurface(int h, int v);
    void setScrollBars();
    void scrollTo(QScrollBar* bar, int value);
    // The page index brought up to date with the spool; false without one.
    bool refreshIndex();
    std::shared_ptr<const DisplayList> pageList(int page);
    void selectPage(int index);
    void selectZoom(int index);
    void printButton();
    void savePdfButton();
    // Moves to a page by index as a user's action, raising the page event a
    // button would for that move.
    void goToPage(int index);
    void updateThumbnails();
    int toolRowHeight() const;
    // Pixels of the control in twips, at the surface's scale.
    int twips(int pixels) const;

    varoreport* m_control;
    float& m_paperWidth;
    float& m_paperHeight;
    EOrientation& m_orientation;

    QFrame* m_topBar = nullptr;
    QToolButton* m_cmd[10] = {};
    ThumbnailStrip* m_strip = nullptr;
    bool m_thumbnailsVisible = false;
    int m_wheelRest = 0;
    int m_zoomWheelRest = 0;
    int m_stripCount = -1;
    quint64 m_stripGeneration = 0;
    QComboBox* m_cmbPage = nullptr;
    PageListModel* m_pageEntries = nullptr;
    QComboBox* m_cmbZoom = nullptr;
    PreviewSurface* m_prv = nullptr;
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    QPushButton* m_cmdFront = nullptr;
    bool m_drawing = false;
    bool m_zoomOwed = false;

    PageIndex m_index;
    struct CachedPage {
        int page = 0;
        quint64 generation = 0;
        PageIndex::Page range;
        std::shared_ptr<const DisplayList> list;
    };
    std::list<CachedPage> m_cache; // most recently used first
};

} // namespace varo
