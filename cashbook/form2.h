#pragma once
#include "participanttable.h"
#include "records.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace store {
class ProgramState;
}
namespace listview {
class ListView;
}
namespace platform {
class FramedLabel;
}

namespace cashbook {

// The cash book "Kassenbuch bearbeiten": the evening frame, the entry area for
// purchases, the favourites and the member search.
//
// The window works on the program state it is given (the settings akt_abend,
// akt_veranstaltung, akt_serie, the record counts and files) and keeps its own
// current evening, event, target type and member, so that what other windows
// read in the meantime never reaches a record it writes.
//
// Open it with Form2::showForm(state, parent): modeless, and a second call
// brings the open window to the front. The window deletes itself when closed.
//
// The code follows the frames: form2.cpp builds, loads and closes the window,
// form2evening.cpp the evening frame, form2purchase.cpp the purchase entry,
// form2members.cpp the favourites and the member search.
class Form2 : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load.
    explicit Form2(store::ProgramState& state, QWidget* parent = nullptr);
    // On the program's one state (for the window registry's factory).
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    // Shows the cash book, creating it when it is not open. A parent makes it a
    // window of its own that stays beside the parent.
    static Form2* showForm(store::ProgramState& state, QWidget* parent = nullptr);
    // The open cash book, or nullptr.
    static Form2* openForm();

    // What "Abrechnung Schießabend" does after setting letzte_ausgabe to 10:
    // show the report preview (modeless). Without a hook the window registry's
    // "vorschau" is shown, when there is one.
    static void setSettlementPreview(std::function<void()> show);

    // ---- Handlers ---------------------------------------------------------
    void Form_Load();
    void Form_Unload();
    void Combo1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command6_Click();
    // Opens the count of the box for the current evening.
    void cmdKassenabschluss_Click();
    void Command8_Click();
    void monat_suche_DateClick(const QDate& DateClicked);
    void zeigeAbend();

    void Combo2_Click();
    void Text2_Change();
    void Text2_KeyUp(int KeyCode, int Shift);
    void Command4_Click();

    void zeige_favorit();
    void Favorits_ItemClick(QTreeWidgetItem* Item);
    void Favorits_MouseUp(int Button, int Shift, double x, double y);
    void Check1_Click();
    void Command5_Click();
    void mgl_ItemClick(QTreeWidgetItem* Item);
    void mgl_ColumnClick(int column);
    void Command7_Click();

    // ---- Window state, read-only for the program and tests ------------------
    bool isLoading() const { return laden; }
    double preiseAt(int index) const { return preise.at(size_t(index)); }
    double currentPrice() const { return preis; }
    double eveningTakings() const { return abend_einnahmen; }
    int16_t eveningSeries() const { return abend_serien; }
    int16_t eveningParticipants() const { return abend_teilnehmer; }
    int16_t favouriteRecord() const { return fav_satz; }
    int16_t searchChoice() const { return mgl_auswahl; }
    const store::Schiessabend& evening() const { return m_abend; }
    const store::Veranstaltung& event() const { return m_veranstaltung; }
    const store::Scheibe& targetType() const { return m_scheibe; }
    const store::Mitglied& member() const { return m_mitglied; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createEveningFrame();
    QCalendarWidget* calendar();
    void createEntryArea();
    void createSearchFrame();
    void connectHandlers();
    // Names for assistive technology: buddies, lists, controls without a caption.
    void nameControls();
    // The value labels, announced with their caption and value.
    void showStartNumber(const QString& value);
    void showSinglePrice(const QString& value);
    void showTotal(const QString& value);

    // Selects a list position as the program does: error 380 outside the list.
    static void selectListIndex(QComboBox* combo, int index);
    // The count of series as typed into Text2.
    double seriesCount() const;
    // Reads member j; during the load it is also the member taken over.
    const store::Mitglied& readMember(int64_t j);
    void showMember(const store::Mitglied& m);

    store::ProgramState& m_state;

    // Window state, as long as the window is loaded.
    bool laden = false;
    std::array<double, 101> preise{};
    double preis = 0.0;
    double abend_einnahmen = 0.0;
    int16_t abend_serien = 0;
    int16_t abend_teilnehmer = 0;
    int16_t fav_satz = 0;
    bool fav_sperre = false;
    int16_t mgl_auswahl = 0;
    // Enter was pressed while Text2 had the focus; only its release books.
    bool m_enterPressedHere = false;

    // What zeigeAbend has taken in: lines 1..m_listed of the file for this
    // evening and event, with the counts and sums of the event. While nothing
    // else changed, a later call takes in only the lines booked since.
    struct ListedEvening {
        bool whole = false;
        int listed = 0;
        int16_t abend = 0;
        int16_t veranstaltung = 0;
        bool mehrtaegig = false;
        ParticipantTable abendTabelle;
        ParticipantTable veranstaltungTabelle;
        bool abendGefunden = false;
        bool veranstaltungGefunden = false;
        float veranstaltungSerien = 0.0f;
        float veranstaltungEinnahmen = 0.0f;
    } m_listed;

    // The cash book's own current records.
    store::Schiessabend m_abend;
    store::Veranstaltung m_veranstaltung;
    store::Scheibe m_scheibe;
    store::Mitglied m_mitglied;

    // Controls, named as their objectName.
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* cmdKassenabschluss = nullptr; // "Kassenabschluss…"
    QLabel* Label10 = nullptr;
    listview::ListView* Favorits = nullptr;
    QGroupBox* Frame5 = nullptr;
    listview::ListView* daten = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label13 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* Command3 = nullptr;
    QCalendarWidget* monat_suche = nullptr;  // made by calendar() when first needed
    bool m_calendarOnDateField = false;
    QLabel* Label7 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Text6 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* Text8 = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* Text9 = nullptr;
    QLabel* Label17 = nullptr;
    QLineEdit* Text10 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* Command7 = nullptr;
    listview::ListView* mgl = nullptr;

    QLabel* Label14 = nullptr;
    platform::FramedLabel* sevLabel1 = nullptr;
    QPushButton* Command5 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text7 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label12 = nullptr;
    platform::FramedLabel* sevLabel2 = nullptr;
    QPushButton* Command4 = nullptr;

    static QPointer<Form2> s_open;
    static std::function<void()> s_settlementPreview;
};

} // namespace cashbook
