/*
 * A paint device whose engine keeps each piece of text drawn on it, with its position and font, in
 * the public runs list, and drops pixmaps and polygons. A QPainter begun on RecordingDevice
 * reaches the engine through paintEngine. Font changes arrive in updateState before the text they
 * apply to arrives in drawTextItem, so the painter's underline and strike-out flags can be copied
 * into each recorded font.
 */
#pragma once
// A paint device that records the texts drawn on it with their fonts and positions.
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QString>
#include <vector>

struct TextRun {
    QPointF at;
    QString text;
    QFont font;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        // Only a state change that marks the font dirty replaces the remembered painter font;
        // other changes keep the last one.
        if (state.state() & QPaintEngine::DirtyFont)
            m_painterFont = state.font();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // Decorations are drawn apart from the item: the painter's font tells them.
        QFont font = item.font();
        font.setUnderline(m_painterFont.underline());
        font.setStrikeOut(m_painterFont.strikeOut());
        runs.push_back({p, item.text(), font});
    }
    Type type() const override { return QPaintEngine::User; }
    std::vector<TextRun> runs;

private:
    QFont m_painterFont;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine is const yet must hand out a non-const engine pointer.
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 2000;
        case PdmWidthMM:
        // 2000 pixels at 96 dpi is about 20.83 inches, or 529 millimetres.
        case PdmHeightMM: return 529;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }
};
