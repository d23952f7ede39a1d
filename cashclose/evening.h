#pragma once
#include "kassenabschluss.h"

#include <QString>

namespace store {
class ProgramState;
}

// What the cash book knows of an evening, for its count.
namespace cashclose {

struct EveningTakings {
    qint64 cents = 0; // each purchase line's amount in whole cents, summed
    int lines = 0;    // the evening's purchase lines
};

// The evening's purchase lines in "teilnehmer.dat" (the files open).
EveningTakings takingsOf(store::ProgramState& state, int abend);

// Whether the evening was saved: its record is in "Kassenbuch.dat".
bool isSavedEvening(store::ProgramState& state, int abend);

// A close of the current evening, filled from the files: name, date, event,
// takings, and the opening balance from the closes before it.
Kassenabschluss newCloseOf(store::ProgramState& state, int abend, const QList<Kassenabschluss>& closes);

// "überholt – bitte neu zählen" when purchases were booked on the evening after
// its valid close, else the close's state in the list.
QString listedStateOf(const Kassenabschluss& close, const QList<Kassenabschluss>& all, int currentLines);

// The text of the booking question, or empty when the evening's box is not
// closed.
QString bookingQuestion(const QList<Kassenabschluss>& closes, int abend);

} // namespace cashclose
