#pragma once
#include "displaylist.h"

#include <QFont>
#include <QWidget>
#include <memory>

namespace varo {

// The page surface `Prv`. Its coordinate system covers the paper in twips
// (scale width PaperWidth x 567, scale height PaperHeight x 567) whatever size
// the zoom gives the surface, so spool twips address it directly. It shows
// one page's display list, painted clipped to what is visible. It keeps the
// font last given to it; texts are measured with that font as at 100 %.
class PreviewSurface : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double scaleWidth READ scaleWidth)
    Q_PROPERTY(double scaleHeight READ scaleHeight)
    Q_PROPERTY(double widthTwips READ widthTwips)
    Q_PROPERTY(double heightTwips READ heightTwips)
    Q_PROPERTY(double fontZoom READ fontZoom)
public:
    explicit PreviewSurface(QWidget* parent = nullptr);

    void setSurfaceFont(const QFont& font) { m_font = font; }
    const QFont& surfaceFont() const { return m_font; }

    // Scale in page twips; size of the surface in twips of the screen.
    void setPageGeometry(double scaleWidth, double scaleHeight, double widthTwips, double heightTwips);
    double scaleWidth() const { return m_scaleWidth; }
    double scaleHeight() const { return m_scaleHeight; }
    double widthTwips() const { return m_widthTwips; }
    double heightTwips() const { return m_heightTwips; }
    // Twips of the screen per pixel of the surface: 1440 over the screen's
    // logical dots per inch. Sizing, scrolling and painting all use it, so
    // the painted page covers the surface exactly at any density.
    double twipsPerPixel() const;
    // Surface height over scale height: what font sizes are drawn with.
    double fontZoom() const { return m_scaleHeight > 0 ? m_heightTwips / m_scaleHeight : 0.0; }

    // Size of a text with the surface's font, in page twips as at 100 %
    // (the widest line; all lines).
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;

    // The page shown; null blanks the surface.
    void showPage(std::shared_ptr<const DisplayList> list);
    // Wipes what is drawn on the surface.
    void blank();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    std::shared_ptr<const DisplayList> m_list;
    double m_scaleWidth = 21 * 567.0;
    double m_scaleHeight = 29 * 567.0;
    double m_widthTwips = 21 * 567.0;
    double m_heightTwips = 29 * 567.0;
};

} // namespace varo
