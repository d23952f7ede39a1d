#pragma once
#include <QFont>
#include <QWidget>

namespace varo {

// The page surface `Prv`. Its coordinate system covers the paper in twips
// (scale width PaperWidth x 567, scale height PaperHeight x 567) whatever size
// the zoom gives the surface, so spool twips address it directly. It keeps
// the font last given to it; texts are measured with that font.
class PreviewSurface : public QWidget {
    Q_OBJECT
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

    // Size of a text with the surface's font, in page twips (the widest line; all lines).
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;

    // Wipes what is drawn on the surface.
    void blank();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    double m_scaleWidth = 21 * 567.0;
    double m_scaleHeight = 29 * 567.0;
    double m_widthTwips = 21 * 567.0;
    double m_heightTwips = 29 * 567.0;
};

} // namespace varo
