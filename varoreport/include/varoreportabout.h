#pragma once
// The about window and facts about the control library varoreportv104.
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

namespace varo {

// The library's title, "Version: " with major.revision ("Version: 1.04") and its description.
VAROREPORT_EXPORT QString libraryTitle();
VAROREPORT_EXPORT QString libraryVersionText();
VAROREPORT_EXPORT QString libraryDescription();

// Where the about window's links go. By default the desktop's URL handler;
// a host or a test may route them elsewhere. An empty function restores the default.
using UrlOpener = std::function<void(const QUrl&)>;
VAROREPORT_EXPORT void setUrlOpener(UrlOpener opener);

class MessageArea;

// The about window: a painted banner, title and version, two paragraphs of
// tagged text and the web and mail links. Any click on the window or a key closes it.
class VAROREPORT_EXPORT FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget* parent = nullptr);
    ~FrmAbout() override;

    // Renders one tagged paragraph into message area 0 or 1.
    void PrintTag(const QString& text, int index);
    // Paints the side banner.
    void Draw();
    // What the message area holds, as drawn by PrintTag.
    QPicture messagePicture(int index) const;

    static QUrl webUrl();
    static QUrl mailUrl();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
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

// Opens the about window modally over parent, closing one that is open first.
VAROREPORT_EXPORT void showAboutBox(QWidget* parent);

} // namespace varo
