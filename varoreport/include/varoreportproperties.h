#pragma once
// The control's font objects and the property bag its properties are stored in.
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

// A font object with reference semantics: copies of a ReportFont are the same
// object, so a change made through one shows in every copy and in every font
// property of a control that refers to it. clone() makes a separate object.
class VAROREPORT_EXPORT ReportFont {
public:
    // A new object with the application's font.
    ReportFont();
    // A new object with the attributes of font.
    explicit ReportFont(const QFont& font);

    QString Name() const;
    void setName(const QString& name);
    // Size in points.
    double Size() const;
    void setSize(double points);
    bool Bold() const;
    void setBold(bool on);
    bool Italic() const;
    void setItalic(bool on);
    bool Underline() const;
    void setUnderline(bool on);
    bool Strikethrough() const;
    void setStrikethrough(bool on);
    // 100 to 900; 700 and above is bold.
    int Weight() const;
    void setWeight(int weight);

    QFont toQFont() const;
    // Takes over every attribute of font, in this object.
    void assign(const QFont& font);
    ReportFont clone() const;
    bool isSameObject(const ReportFont& other) const { return d == other.d; }

private:
    std::shared_ptr<QFont> d;
};

// Name, size in whole points and the four styles: what a stored font keeps.
VAROREPORT_EXPORT bool sameStoredFont(const QFont& a, const QFont& b);

// Where a host keeps the properties of a control between sessions.
// ReadProperty gives the stored value, or defaultValue when none is stored;
// WriteProperty stores a value, and does not store one equal to its default.
class VAROREPORT_EXPORT PropertyBag {
public:
    virtual ~PropertyBag();
    virtual QVariant ReadProperty(const QString& name, const QVariant& defaultValue) = 0;
    virtual void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue) = 0;

    // The bag's rule for values equal to their default (fonts by name, size and styles).
    static bool isDefault(const QVariant& value, const QVariant& defaultValue);
};

// A property bag over one group of a QSettings store. Fonts are kept in
// QFont's text form; values are read back in the type of their default.
// A stored value that does not convert fails with error 13.
class VAROREPORT_EXPORT SettingsPropertyBag : public PropertyBag {
public:
    SettingsPropertyBag(QSettings& settings, const QString& group);
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue) override;
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue) override;

private:
    QString key(const QString& name) const;
    QSettings& m_settings;
    QString m_group;
};

} // namespace varo
