#pragma once
#include <QByteArray>
#include <QImage>

// The control's own pictures for PrintCheckBox and PrintOptionBox:
// check boxes 18 x 19 pixels, option boxes 16 x 16.
namespace varo {

QImage checkPicture(bool ticked);
QImage optionPicture(bool dotted);
// The same, encoded as BMP for the picture copies (made once).
const QByteArray& checkPictureBmp(bool ticked);
const QByteArray& optionPictureBmp(bool dotted);

// A picture encoded in the given image format; empty when it cannot be.
QByteArray encodeImage(const QImage& image, const char* format);

} // namespace varo
