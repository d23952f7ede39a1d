/*
 * Wraps a QFont in a shared handle for the report's font properties, and saves and loads property
 * values in QSettings. ReportFont members read and change the QFont they point to; clone makes a
 * separate one. SettingsPropertyBag removes a key whose value equals its default. When reading, it
 * turns stored text back into the type of the given default and raises type or overflow errors for
 * text that does not fit.
 */
#include "varoreportproperties.h"

#include "runtimeerror.h"

#include <QGuiApplication>
#include <QSettings>
#include <algorithm>
#include <climits>
#include <cmath>

namespace varo {

ReportFont::ReportFont() : d(std::make_shared<QFont>(QGuiApplication::font())) {}
ReportFont::ReportFont(const QFont& font) : d(std::make_shared<QFont>(font)) {}

QString ReportFont::Name() const { return d->family(); }
void ReportFont::setName(const QString& name) { d->setFamily(name); }

double ReportFont::Size() const
{
    if (d->pointSizeF() > 0)
        return d->pointSizeF();
    // A font set in pixels reports its size in points at 96 per inch: 16 pixels give 12 points.
    return d->pixelSize() * 72.0 / 96.0;
}

void ReportFont::setSize(double points)
{
    // Zero or negative sizes are ignored, and the current size stays.
    if (points > 0)
        d->setPointSizeF(points);
}

bool ReportFont::Bold() const { return d->bold(); }
void ReportFont::setBold(bool on) { d->setBold(on); }
bool ReportFont::Italic() const { return d->italic(); }
void ReportFont::setItalic(bool on) { d->setItalic(on); }
bool ReportFont::Underline() const { return d->underline(); }
void ReportFont::setUnderline(bool on) { d->setUnderline(on); }
bool ReportFont::Strikethrough() const { return d->strikeOut(); }
void ReportFont::setStrikethrough(bool on) { d->setStrikeOut(on); }
int ReportFont::Weight() const { return d->weight(); }
// The weight is clamped to 1..1000 before the cast, so 0 becomes 1 and 1200 becomes 1000.
void ReportFont::setWeight(int weight) { d->setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000))); }

QFont ReportFont::toQFont() const { return *d; }
bool ReportFont::isCopyOf(const QFont& font) const { return d->isCopyOf(font); }
void ReportFont::assign(const QFont& font) { *d = font; }
// clone builds a new QFont, so changes to the copy do not reach this one.
ReportFont ReportFont::clone() const { return ReportFont(*d); }

bool sameStoredFont(const QFont& a, const QFont& b)
{
    auto points = [](const QFont& f) {
        // Sizes are rounded to whole points, so 10.4 and 10 compare equal. Weight counts only
        // through bold.
        return std::nearbyint(f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0);
    };
    return a.family() == b.family() && points(a) == points(b) && a.bold() == b.bold()
           && a.italic() == b.italic() && a.underline() == b.underline() && a.strikeOut() == b.strikeOut();
}

PropertyBag::~PropertyBag() = default;

bool PropertyBag::isDefault(const QVariant& value, const QVariant& defaultValue)
{
    // When no default is given, only an invalid value counts as default.
    if (!defaultValue.isValid())
        return !value.isValid();
    if (value.typeId() == QMetaType::QFont && defaultValue.typeId() == QMetaType::QFont)
        return sameStoredFont(value.value<QFont>(), defaultValue.value<QFont>());
    return value == defaultValue;
}

SettingsPropertyBag::SettingsPropertyBag(QSettings& settings, const QString& group)
    : m_settings(settings), m_group(group)
{
}

QString SettingsPropertyBag::key(const QString& name) const
{
    // An empty group uses top-level keys; otherwise the key is the group, a slash and the name.
    return m_group.isEmpty() ? name : m_group + QLatin1Char('/') + name;
}

QVariant SettingsPropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue)
{
    const QString k = key(name);
    if (!m_settings.contains(k))
        return defaultValue;
    QVariant stored = m_settings.value(k);
    if (!defaultValue.isValid())
        return stored;
    // With a font default, a stored QFont is returned as it is; otherwise the text WriteProperty
    // wrote with QFont::toString is parsed.
    if (defaultValue.typeId() == QMetaType::QFont) {
        if (stored.typeId() == QMetaType::QFont)
            return stored;
        QFont font;
        if (!font.fromString(stored.toString()))
            platform::raiseError(platform::ErrTypeMismatch);
        return font;
    }
    // When the stored type already matches the default's type, no conversion is needed.
    if (stored.typeId() == defaultValue.typeId())
        return stored;
    // Numbers come back from a text file as text: they must read whole.
    const QString text = stored.toString().trimmed();
    bool ok = false;
    switch (defaultValue.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        // Text such as "12abc" fails toLongLong and raises ErrTypeMismatch. Reading "40000"
        // against a Short default raises ErrOverflow.
        const qlonglong v = text.toLongLong(&ok);
        if (!ok)
            platform::raiseError(platform::ErrTypeMismatch);
        if (defaultValue.typeId() == QMetaType::Short && (v < -32768 || v > 32767))
            platform::raiseError(platform::ErrOverflow);
        if (defaultValue.typeId() == QMetaType::Int && (v < INT_MIN || v > INT_MAX))
            platform::raiseError(platform::ErrOverflow);
        QVariant out(v);
        // The checked number is converted to the default's exact integer type.
        out.convert(defaultValue.metaType());
        return out;
    }
    default:
        break;
    }
    // Other types, such as a bool stored as text, go through QVariant conversion.
    if (!stored.convert(defaultValue.metaType()))
        platform::raiseError(platform::ErrTypeMismatch);
    return stored;
}

void SettingsPropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    const QString k = key(name);
    if (isDefault(value, defaultValue)) {
        // Removing the key, rather than writing the default, makes ReadProperty return whatever
        // default the reader passes.
        m_settings.remove(k);
        return;
    }
    // Fonts are written as QFont::toString text, which ReadProperty parses back with fromString.
    if (value.typeId() == QMetaType::QFont)
        m_settings.setValue(k, value.value<QFont>().toString());
    else
        m_settings.setValue(k, value);
}

} // namespace varo
