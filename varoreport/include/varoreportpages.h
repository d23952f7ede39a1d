#pragma once
// The control's property pages and a dialog that shows them together:
// PropGeneral (paper and margins), the font page, the colour page and PropAbout.
#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#ifndef VAROREPORT_EXPORT
#  if defined(VAROREPORT_BUILDING)
#    define VAROREPORT_EXPORT Q_DECL_EXPORT
#  else
#    define VAROREPORT_EXPORT Q_DECL_IMPORT
#  endif
#endif

class varoreport;
class QBoxLayout;
class QColorDialog;
class QComboBox;
class QDialogButtonBox;
class QFontDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace varo {

class VAROREPORT_EXPORT PropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPage(QWidget* parent = nullptr);

    // The selected controls; the page shows the properties of the first.
    void setSelectedControls(const QList<varoreport*>& controls);
    QList<varoreport*> selectedControls() const;

    // Writes the page's values to the controls. Throws the platform's error
    // (varoreport::ErrorNumber tells its number) when a value is refused.
    virtual void ApplyChanges() = 0;

    bool isChanged() const { return m_changed; }
    void setChanged(bool changed);

    // Shows a failure of ApplyChanges on the page; an empty text hides it.
    void showError(const QString& text);
    QString errorText() const;

signals:
    void changedStateChanged(bool changed);

protected:
    virtual void selectionChanged() = 0;
    varoreport* firstControl() const;
    // Adds the line that shows errors below the page's own widgets.
    void addErrorLine(QBoxLayout* layout);

private:
    QList<QPointer<varoreport>> m_controls;
    bool m_changed = false;
    QLabel* m_error = nullptr;
};

// "General Properties": paper size, margins and orientation.
class VAROREPORT_EXPORT PropGeneral : public PropertyPage {
    Q_OBJECT
public:
    explicit PropGeneral(QWidget* parent = nullptr);
    void ApplyChanges() override;

protected:
    void selectionChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void leaveBox(QLineEdit* box);
    QLineEdit* m_paperWidth;
    QLineEdit* m_paperHeight;
    QLineEdit* m_marginTop;
    QLineEdit* m_marginRight;
    QLineEdit* m_marginLeft;
    QLineEdit* m_marginBottom;
    QComboBox* m_orientation;
};

// The three fonts: pick the property, then the font.
class VAROREPORT_EXPORT PropFont : public PropertyPage {
    Q_OBJECT
public:
    explicit PropFont(QWidget* parent = nullptr);
    void ApplyChanges() override;
    QFontDialog* fontChooser() const { return m_chooser; }
    QComboBox* propertyChooser() const { return m_property; }

protected:
    void selectionChanged() override;

private:
    void showProperty();
    QComboBox* m_property;
    QFontDialog* m_chooser;
    QMap<QString, QFont> m_pending;
    bool m_loading = false;
};

// The three text colours: pick the property, then the colour.
class VAROREPORT_EXPORT PropColor : public PropertyPage {
    Q_OBJECT
public:
    explicit PropColor(QWidget* parent = nullptr);
    void ApplyChanges() override;
    QColorDialog* colorChooser() const { return m_chooser; }
    QComboBox* propertyChooser() const { return m_property; }

protected:
    void selectionChanged() override;

private:
    void showProperty();
    QComboBox* m_property;
    QColorDialog* m_chooser;
    QMap<QString, qint32> m_pending;
    bool m_loading = false;
};

// "About...": the library and facts about the running system.
class VAROREPORT_EXPORT PropAbout : public PropertyPage {
    Q_OBJECT
public:
    explicit PropAbout(QWidget* parent = nullptr);
    void ApplyChanges() override {}

protected:
    void selectionChanged() override {}
};

// The four pages in one dialog with OK, Cancel and Apply.
class VAROREPORT_EXPORT PropertyPagesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PropertyPagesDialog(const QList<varoreport*>& controls, QWidget* parent = nullptr);

    QList<PropertyPage*> pages() const { return m_pages; }
    QTabWidget* tabs() const { return m_tabs; }
    // Applies every changed page; false (the failing page shown) when one refuses.
    bool apply();

signals:
    // After a page wrote its values to the controls.
    void applied();

private:
    void updateApply();
    QTabWidget* m_tabs;
    QList<PropertyPage*> m_pages;
    QDialogButtonBox* m_buttons;
};

} // namespace varo
