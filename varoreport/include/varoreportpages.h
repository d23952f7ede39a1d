#pragma once
/// \file varoreportpages.h
/// The control's property pages and the dialog that shows them together:
/// PropGeneral (paper and margins), PropFont, PropColor and PropAbout. Qt
/// Designer shows this dialog from the control's context menu; a host may
/// show it at run time the same way.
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

/// A property page: shows properties of the selected controls, is marked
/// changed when the user edits it, and writes the values back on
/// ApplyChanges(). Call setSelectedControls() first.
class VAROREPORT_EXPORT PropertyPage : public QWidget {
    Q_OBJECT
public:
    /// An empty page with no controls selected.
    explicit PropertyPage(QWidget* parent = nullptr);

    /// Selects the controls the page works on; the page shows the properties
    /// of the first and is no longer marked changed. Controls destroyed later
    /// drop out of the selection by themselves.
    void setSelectedControls(const QList<varoreport*>& controls);
    /// The selected controls that still exist, in the order given.
    QList<varoreport*> selectedControls() const;

    /// Writes the page's values to the selected controls and clears the
    /// changed mark. When a value is refused it shows the failure on the page
    /// (errorText()) and throws the platform's run-time error
    /// (varoreport::ErrorNumber() tells its number); the mark stays then.
    virtual void ApplyChanges() = 0;

    /// Whether the user changed something since the selection or the last
    /// successful ApplyChanges().
    bool isChanged() const { return m_changed; }
    /// Sets the changed mark; a real change emits changedStateChanged().
    void setChanged(bool changed);

    /// Shows \p text in red below the page's widgets; an empty text hides the line.
    void showError(const QString& text);
    /// The failure the page shows, "" when none.
    QString errorText() const;

signals:
    /// The changed mark went from set to clear or back (a dialog enables its
    /// Apply button with it).
    void changedStateChanged(bool changed);

protected:
    /// Shows the properties of the newly selected first control.
    virtual void selectionChanged() = 0;
    /// The first selected control, nullptr when there is none (or it is gone).
    varoreport* firstControl() const;
    /// Adds the line that shows errors below the page's own widgets.
    void addErrorLine(QBoxLayout* layout);

private:
    QList<QPointer<varoreport>> m_controls;
    bool m_changed = false;
    QLabel* m_error = nullptr;
};

/// "General Properties": paper size, margins (whole centimetres) and
/// orientation of the first selected control.
///
/// The boxes take digits only; a box left with a text that is no number is
/// set back to its default (21, 29, margins 1). A box that gets the focus
/// selects its text.
class VAROREPORT_EXPORT PropGeneral : public PropertyPage {
    Q_OBJECT
public:
    /// The page with its boxes and the orientation list.
    explicit PropGeneral(QWidget* parent = nullptr);
    /// Sets varoreport::Orientation, PaperHeight, PaperWidth, MarginBottom,
    /// MarginLeft, MarginRight and MarginTop of the first selected control.
    /// Every box is read first, so a refused value changes nothing: an empty
    /// box fails with 13 (type mismatch), a value beyond 16 bits with 6
    /// (overflow), a negative one with 380.
    void ApplyChanges() override;

protected:
    /// Fills the boxes and the orientation list from the first control.
    void selectionChanged() override;
    /// Drops keys other than digits and Backspace, selects the text on
    /// focus, and repairs a box on leaving it.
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

/// "Font": the three fonts. The user picks the property (FontHeader,
/// FontDetail, FontFooter), then its font; picks for several properties are
/// kept until ApplyChanges().
class VAROREPORT_EXPORT PropFont : public PropertyPage {
    Q_OBJECT
public:
    /// The page with the property list and an embedded font chooser.
    explicit PropFont(QWidget* parent = nullptr);
    /// Sets every picked font on every selected control.
    void ApplyChanges() override;
    /// The embedded font chooser.
    QFontDialog* fontChooser() const { return m_chooser; }
    /// The list of the three font properties.
    QComboBox* propertyChooser() const { return m_property; }

protected:
    /// Shows the font of the chosen property of the first control.
    void selectionChanged() override;

private:
    void showProperty();
    QComboBox* m_property;
    QFontDialog* m_chooser;
    QMap<QString, QFont> m_pending;
    bool m_loading = false;
};

/// "Color": the three text colours. The user picks the property
/// (ForeColorHeader, ForeColorDetail, ForeColorFooter), then its colour;
/// picks are kept until ApplyChanges().
class VAROREPORT_EXPORT PropColor : public PropertyPage {
    Q_OBJECT
public:
    /// The page with the property list and an embedded colour chooser.
    explicit PropColor(QWidget* parent = nullptr);
    /// Sets every picked colour on every selected control.
    void ApplyChanges() override;
    /// The embedded colour chooser.
    QColorDialog* colorChooser() const { return m_chooser; }
    /// The list of the three colour properties.
    QComboBox* propertyChooser() const { return m_property; }

protected:
    /// Shows the colour of the chosen property of the first control.
    void selectionChanged() override;

private:
    void showProperty();
    QComboBox* m_property;
    QColorDialog* m_chooser;
    QMap<QString, qint32> m_pending;
    bool m_loading = false;
};

/// "About...": the library's title, version and description, and a list of
/// facts about the running system (operating system, processors, memory).
class VAROREPORT_EXPORT PropAbout : public PropertyPage {
    Q_OBJECT
public:
    /// The page, filled when it is made.
    explicit PropAbout(QWidget* parent = nullptr);
    /// Nothing to write: the page only shows.
    void ApplyChanges() override {}

protected:
    /// Nothing depends on the selection.
    void selectionChanged() override {}
};

/// "Property Pages": PropGeneral, PropFont, PropColor and PropAbout as tabs
/// in one dialog with OK, Cancel and Apply. Apply is enabled while a page is
/// changed; OK applies and closes unless a page refuses.
class VAROREPORT_EXPORT PropertyPagesDialog : public QDialog {
    Q_OBJECT
public:
    /// The dialog with every page working on \p controls.
    explicit PropertyPagesDialog(const QList<varoreport*>& controls, QWidget* parent = nullptr);

    /// The four pages, in tab order.
    QList<PropertyPage*> pages() const { return m_pages; }
    /// The tab widget that holds the pages.
    QTabWidget* tabs() const { return m_tabs; }
    /// Applies every changed page in tab order. When one refuses, the
    /// pages after it are not applied, the failing page is brought forward
    /// showing its error, and the result is false.
    bool apply();

signals:
    /// At least one page wrote its values to the controls during apply()
    /// (also when a later page then refused).
    void applied();

private:
    void updateApply();
    QTabWidget* m_tabs;
    QList<PropertyPage*> m_pages;
    QDialogButtonBox* m_buttons;
};

} // namespace varo
