#pragma once
/// \file varoreportproperties.h
/// The control's font objects and the property bags its properties are
/// stored in between sessions.
#include <QFont>
#include <QString>
#include <QVariant>
#include <memory>

#ifndef VAROREPORT_EXPORT
#  if defined(VAROREPORT_BUILDING)
#    define VAROREPORT_EXPORT Q_DECL_EXPORT
#  else
#    define VAROREPORT_EXPORT Q_DECL_IMPORT
#  endif
#endif

class QSettings;

namespace varo {

/// A font object with reference semantics: copies of a ReportFont are the
/// same object, so a change made through one shows in every copy and in
/// every font property of a control that refers to it (see
/// varoreport::setFontHeaderObject()). clone() makes a separate object.
///
/// Of its attributes, the name, the size rounded to whole points and the four
/// styles reach the spool; the weight decides only whether the text is bold.
class VAROREPORT_EXPORT ReportFont {
public:
    /// A new object with the application's font.
    ReportFont();
    /// A new object with the attributes of \p font.
    explicit ReportFont(const QFont& font);

    /// The font's family name.
    QString Name() const;
    /// Sets the family name.
    void setName(const QString& name);
    /// Size in points.
    double Size() const;
    /// Sets the size in points.
    void setSize(double points);
    /// Whether the font is bold.
    bool Bold() const;
    /// Switches bold on or off.
    void setBold(bool on);
    /// Whether the font is italic.
    bool Italic() const;
    /// Switches italic on or off.
    void setItalic(bool on);
    /// Whether the font is underlined.
    bool Underline() const;
    /// Switches underline on or off.
    void setUnderline(bool on);
    /// Whether the font is struck through.
    bool Strikethrough() const;
    /// Switches strikethrough on or off.
    void setStrikethrough(bool on);
    /// The weight, 100 to 900; 700 and above is bold.
    int Weight() const;
    /// Sets the weight (100 to 900); 700 and above makes Bold() true.
    void setWeight(int weight);

    /// The font as a QFont (a copy; changing it changes nothing here).
    QFont toQFont() const;
    /// Takes over every attribute of \p font, in this object, so every copy
    /// and every property that refers to it changes too.
    void assign(const QFont& font);
    /// A separate object with the same attributes.
    ReportFont clone() const;
    /// Whether \p other is this very object (a copy), not only an equal font.
    bool isSameObject(const ReportFont& other) const { return d == other.d; }
    /// Whether \p font is a copy of this object's font and neither has been
    /// changed since (QFont::isCopyOf()): a test for caches that makes no copy.
    bool isCopyOf(const QFont& font) const;

private:
    std::shared_ptr<QFont> d;
};

/// Whether \p a and \p b agree in what a stored font keeps: the name, the
/// size in whole points and the four styles.
VAROREPORT_EXPORT bool sameStoredFont(const QFont& a, const QFont& b);

/// Where a host keeps the properties of a control between sessions.
///
/// varoreport::WriteProperties() writes every stored property into a bag and
/// varoreport::ReadProperties() reads them back, each with its default.
/// Implement it over the host's own store, or use SettingsPropertyBag.
class VAROREPORT_EXPORT PropertyBag {
public:
    virtual ~PropertyBag();
    /// The value stored under \p name, or \p defaultValue when none is stored.
    /// May throw the platform's run-time error when a stored value is unusable.
    virtual QVariant ReadProperty(const QString& name, const QVariant& defaultValue) = 0;
    /// Stores \p value under \p name; a value equal to \p defaultValue (by
    /// isDefault()) need not be stored, and one stored before may be removed.
    virtual void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue) = 0;

    /// The rule for values equal to their default: fonts compare by
    /// sameStoredFont(), everything else by value.
    static bool isDefault(const QVariant& value, const QVariant& defaultValue);
};

/// A property bag over one group of a QSettings store. Fonts are kept in
/// QFont's text form; values are read back in the type of their default.
/// Reading a stored value that does not convert fails with error 13 (type
/// mismatch).
class VAROREPORT_EXPORT SettingsPropertyBag : public PropertyBag {
public:
    /// A bag over the group \p group of \p settings, which must outlive it.
    SettingsPropertyBag(QSettings& settings, const QString& group);
    /// The stored value converted to the type of \p defaultValue, or
    /// \p defaultValue when none is stored; 13 when it does not convert.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue) override;
    /// Stores \p value, or removes the key when the value equals its default.
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue) override;

private:
    QString key(const QString& name) const;
    QSettings& m_settings;
    QString m_group;
};

} // namespace varo
