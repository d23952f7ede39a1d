#pragma once
/// \file varoreportabout.h
/// The about window and the facts about the library it shows.
#include <QDialog>
#include <QPicture>
#include <QString>
#include <QUrl>
#include <functional>

#ifndef VAROREPORT_EXPORT
#  if defined(VAROREPORT_BUILDING)
#    define VAROREPORT_EXPORT Q_DECL_EXPORT
#  else
#    define VAROREPORT_EXPORT Q_DECL_IMPORT
#  endif
#endif

class QLabel;

/// The control's helpers: about window, property pages, font objects and
/// property bags.
namespace varo {

/// The library's title, "varoreportv104".
VAROREPORT_EXPORT QString libraryTitle();
/// "Version: " followed by the major version, "." and the revision as two
/// digits: "Version: 1.04" for the library 1.0.4.
VAROREPORT_EXPORT QString libraryVersionText();
/// One line that says what the library does (English).
VAROREPORT_EXPORT QString libraryDescription();

/// Opens a link of the about window.
using UrlOpener = std::function<void(const QUrl&)>;
/// Routes the about window's web and mail links to \p opener instead of the
/// desktop's URL handler (a host with its own browser, a test). An empty
/// function goes back to the desktop's handler. A link that does not open
/// shows nothing special.
VAROREPORT_EXPORT void setUrlOpener(UrlOpener opener);

class MessageArea;

/// The about window of the control, opened by varoreport::AboutBox() or
/// showAboutBox(): a painted side banner, the library's title and version,
/// two paragraphs of the maker's text and a web and a mail link.
///
/// Moving the mouse over a link colours it blue and the other black; a
/// left click on a link (or the small picture beside it) opens it through
/// the opener of setUrlOpener(). A click anywhere else on the window or on a
/// message area, or any key, closes the window.
class VAROREPORT_EXPORT FrmAbout : public QDialog {
    Q_OBJECT
public:
    /// Makes the window with its texts rendered and its banner painted;
    /// exec() shows it modally.
    explicit FrmAbout(QWidget* parent = nullptr);
    ~FrmAbout() override;

    /// Renders one paragraph into message area \p index (0 or 1; any other
    /// index does nothing), replacing what it held. The tags \<b\>, \<i\>,
    /// \<u\> and their closing tags (any case) switch bold, italic and
    /// underline on and off; words wrap at the area's right edge. A text that
    /// is empty after trimming leaves the area blank.
    void PrintTag(const QString& text, int index);
    /// Paints the side banner again: a colour gradient and the word "Varo98"
    /// reading upwards.
    void Draw();
    /// What message area \p index (0 or 1) holds, as PrintTag() drew it;
    /// an empty picture for any other index.
    QPicture messagePicture(int index) const;

    /// The web link of the window.
    static QUrl webUrl();
    /// The mail link of the window (a "mailto:" address).
    static QUrl mailUrl();

protected:
    /// Colours the links on hover and opens them on a left click; a click on
    /// a message area closes the window.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Any key closes the window.
    void keyPressEvent(QKeyEvent* event) override;
    /// A click on the window closes it.
    void mousePressEvent(QMouseEvent* event) override;
    /// Moving over the window turns both links black.
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setLinkColours(bool emailBlue, bool urlBlue);
    QLabel* m_title = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_url = nullptr;
    QLabel* m_email = nullptr;
    QLabel* m_netWeb = nullptr;
    QLabel* m_netMail = nullptr;
    QWidget* m_logo = nullptr;
    MessageArea* m_message[2] = {nullptr, nullptr};
};

/// Opens the about window modally over \p parent; one that is open already
/// is closed first. Returns when the window closes.
VAROREPORT_EXPORT void showAboutBox(QWidget* parent);

} // namespace varo
