#pragma once
// The control's private part, shared by its building calls (building.cpp)
// and its widget (varoreport.cpp).
#include "varoreport.h"

#include "display.h"
#include "pagelistmodel.h"
#include "previewsurface.h"
#include "spool.h"
#include "spoolformat.h"
#include "varoreportproperties.h"

#include <QComboBox>
#include <QStringList>

class varoreport::Private {
public:
    explicit Private(varoreport* q);

    static varo::SpoolFont spoolFont(const QFont& font, qint32 color);
    // What a font object and colour give for the spool, worked out again
    // only when either changed: a report writes thousands of texts in one font.
    struct FontCache {
        QFont font;
        qint32 color = 0;
        varo::SpoolFont spool;
        bool valid = false;
    };
    static const varo::SpoolFont& cachedFont(FontCache& cache, const varo::ReportFont& font, qint32 color)
    {
        // Asked at every text: answered without copying the font (a copy
        // costs two atomic counts).
        if (!cache.valid || !font.isCopyOf(cache.font) || color != cache.color) {
            const QFont now = font.toQFont();
            cache.spool = spoolFont(now, color);
            cache.font = now;
            cache.color = color;
            cache.valid = true;
        }
        return cache.spool;
    }
    const varo::SpoolFont& headerFont() { return cachedFont(m_headerCache, fontHeader, foreColorHeader); }
    const varo::SpoolFont& detailFont() { return cachedFont(m_detailCache, fontDetail, foreColorDetail); }
    const varo::SpoolFont& footerFont() { return cachedFont(m_footerCache, fontFooter, foreColorFooter); }

    void buildPageList();
    void applyZoom() { display->applyZoom(); }
    void layoutChildren() { display->layoutChildren(); }
    void printPages(int from, int to);
    void setReportPrinted(bool printed);
    void imageRecord(varo::SpoolRecords& r, const QByteArray& pictureBytes, float x, float y, float width,
                     float height);
    void boxWithCaption(const QByteArray& pictureBytes, float x, float y, const QString& caption,
                        float width, float height, float captionOffset);

    varoreport* q;
    float paperWidth = 21;
    float paperHeight = 29;
    float marginTop = 1;
    float marginBottom = 1;
    float marginLeft = 1;
    float marginRight = 1;
    EOrientation orientation = OPortrait;
    // Font objects: the three may refer to one object (properties.cpp).
    varo::ReportFont fontHeader;
    varo::ReportFont fontDetail;
    varo::ReportFont fontFooter;
    qint32 foreColorHeader = 0;
    qint32 foreColorDetail = 0;
    qint32 foreColorFooter = 0;
    bool reportPrinted = false;
    bool printing = false;
    bool loadRaised = false;
    quint64 pagesGeneration = ~quint64(0);

    varo::PreviewDisplay* display = nullptr;
    QComboBox* cmbPage = nullptr;
    varo::PageListModel* pageEntries = nullptr;
    varo::PreviewSurface* prv = nullptr;

private:
    FontCache m_headerCache;
    FontCache m_detailCache;
    FontCache m_footerCache;
};
