#pragma once
#include <QString>

class QLabel;
class QWidget;

// Names for assistive technology (screen readers, automation).
namespace platform {

// Sets the text of a label that shows a value (a price, a total, a start
// number) and names it by its caption and the value together: a label given a
// name of its own is announced by that name only, so the value goes into it.
void showValue(QLabel* label, const QString& caption, const QString& value);

// A group box is announced by its title; one inside another would otherwise
// take the outer one's title.
void nameGroupBoxes(QWidget* window);

} // namespace platform
