/*
 * RecordingEngine keeps the painter's current transform, pen and brush from updateState and, for
 * each text item, rectangle, line, pixmap or image it is given, appends that primitive in device
 * coordinates to its Recording. Polygons and paths are accepted and dropped, so any shape QPainter
 * hands over in those forms leaves no record. RecordingDevice reports fixed metrics for its size
 * and returns the single engine it owns, so a test paints on the device and then reads
 * engine().recording.
 */
#pragma once
// A paint device that records what is painted on it: texts with their
// fonts, rectangles with their brushes, lines and pictures, in device pixels
// at 96 dpi. The control's page surface is rendered onto it.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTransform>
#include <vector>

struct RecordedText {
    QPointF baseline;
    QString text;
    QFont font;
    QColor color;
};
struct RecordedRect {
    QRectF rect;
    QBrush brush;
    QColor pen;
    bool outlined;
};
struct RecordedImage {
    QRectF target;
    QSize size;
};

struct Recording {
    struct Line {
        QLineF line;
        QColor color;
    };
    std::vector<RecordedText> texts;
    std::vector<RecordedRect> rects;
    std::vector<Line> lines;
    std::vector<RecordedImage> images;
};

class RecordingEngine : public QPaintEngine {
public:
    // AllFeatures tells QPainter not to emulate anything, so brushes, transforms and text reach
    // these methods directly.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only transform, pen and brush are tracked; clip, font and other state are ignored, since
    // each text item carries its own font.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // The baseline point goes through the current transform; the text colour is the pen's
        // colour, not the brush's.
        recording.texts.push_back({m_transform.map(p), item.text(), item.font(), m_pen.color()});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            recording.rects.push_back({m_transform.mapRect(rects[i]), m_brush, m_pen.color(), m_pen.style() != Qt::NoPen});
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            recording.lines.push_back({m_transform.map(lines[i]), m_pen.color()});
    }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF&) override
    {
        // The source rectangle is ignored; only the mapped target and the whole pixmap's size are
        // kept.
        recording.images.push_back({m_transform.mapRect(r), pixmap.size()});
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override
    {
        recording.images.push_back({m_transform.mapRect(r), image.size()});
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}

    Recording recording;

private:
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    ~RecordingDevice() override = default;
    // paintEngine is const, so the engine member is mutable in order to be handed out from here.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    RecordingEngine& engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // Millimetres from pixels at 96 dpi: px × 25.4 / 96 = px × 254 / 960, truncated; for
        // example 960 px gives 254 mm.
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 1 << 24;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // With a pixel ratio of 1, the scaled ratio equals QPaintDevice's scale factor itself.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};
