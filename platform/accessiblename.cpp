/*
 * Sets a label's text and its accessible name together, and gives each titled group box without a
 * name of its own its title as its name.
 */
#include "accessiblename.h"

#include <QGroupBox>
#include <QLabel>

namespace platform {

void showValue(QLabel* label, const QString& caption, const QString& value)
{
    label->setText(value);
    label->setAccessibleName(value.isEmpty() ? caption : caption + QStringLiteral(": ") + value);
}

void nameGroupBoxes(QWidget* window)
{
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (!box->title().isEmpty() && box->accessibleName().isEmpty())
            box->setAccessibleName(box->title());
    }
}

} // namespace platform
