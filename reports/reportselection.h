#pragma once
#include <QString>
#include <array>
#include <cstdint>

namespace store {
class ProgramState;
}

namespace reports {

// The settings a report is drawn from. The preview keeps those it was opened
// with, so that printing and redrawing give the report it shows even when
// another window has changed the settings since.
struct ReportSelection {
    int16_t letzte_ausgabe = 0;
    int16_t akt_abend = 0;
    int16_t akt_veranstaltung = 0;
    int16_t ausgabe_tln = 0;
    int16_t ausgabe_serientyp = 0;
    int16_t ausgabe_mitgliederliste = 0;
    std::array<int16_t, 3> ausgabe_optionen{};
    QString ausgabe_jahr;
    QString ausgabe_welcher;
    QString ausgabe_veranst;
    int kassenabschluss = 0;

    static ReportSelection of(const store::ProgramState& state);
    void applyTo(store::ProgramState& state) const;
};

// While it lives, the program state holds `selection`; at its end the values
// it replaced come back.
class ScopedSelection {
public:
    ScopedSelection(store::ProgramState& state, const ReportSelection& selection);
    ~ScopedSelection();
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;

private:
    store::ProgramState& m_state;
    ReportSelection m_saved;
};

} // namespace reports
