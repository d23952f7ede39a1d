/*
 * Paints the control's check-box and option-box pictures with QPainter on white RGB32 images and
 * encodes them into bytes. checkPictureBmp and optionPictureBmp encode both states as BMP on their
 * first call, in function-local statics, and return references to them, so all callers share the
 * same bytes. encodeImage writes through a QBuffer with QImageWriter and returns an empty array
 * when writing fails.
 */
#include "boxpictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

namespace varo {

QImage checkPicture(bool ticked)
{
    QImage image(18, 19, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QColor(128, 128, 128));
    // Two nested squares, the outer one lighter grey, form the box's edge. The tick is antialiased
    // with round caps.
    p.drawRect(1, 2, 15, 15);
    p.setPen(QColor(64, 64, 64));
    p.drawRect(2, 3, 13, 13);
    if (ticked) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(5, 10);
        tick.lineTo(8, 13);
        tick.lineTo(13, 6);
        p.drawPath(tick);
    }
    return image;
}

QImage optionPicture(bool dotted)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1.0));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    if (dotted) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(5, 5, 6, 6));
    }
    return image;
}

QByteArray encodeImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return {};
    return bytes;
}

const QByteArray& checkPictureBmp(bool ticked)
{
    static const QByteArray pictures[2] = {encodeImage(checkPicture(false), "BMP"),
                                           encodeImage(checkPicture(true), "BMP")};
    // Index 0 holds the unticked picture and index 1 the ticked one.
    return pictures[ticked ? 1 : 0];
}

const QByteArray& optionPictureBmp(bool dotted)
{
    static const QByteArray pictures[2] = {encodeImage(optionPicture(false), "BMP"),
                                           encodeImage(optionPicture(true), "BMP")};
    return pictures[dotted ? 1 : 0];
}

} // namespace varo
