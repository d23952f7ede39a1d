#pragma once

// Centimetres, twips and pixels: 567 twips per centimetre, 15 twips per pixel at 96 dpi.
namespace platform::units {

constexpr double TwipsPerCm = 567.0;
constexpr double TwipsPerPixel = 15.0;

constexpr double cmToTwips(double cm) { return cm * TwipsPerCm; }
constexpr double twipsToCm(double twips) { return twips / TwipsPerCm; }
constexpr double twipsToPixels(double twips) { return twips / TwipsPerPixel; }
constexpr double pixelsToTwips(double pixels) { return pixels * TwipsPerPixel; }
constexpr double cmToPixels(double cm) { return twipsToPixels(cmToTwips(cm)); }
constexpr double pixelsToCm(double pixels) { return twipsToCm(pixelsToTwips(pixels)); }
// Window layout is given in twips; widgets take whole pixels.
constexpr int px(int twips) { return (twips + 7) / 15; }

} // namespace platform::units
