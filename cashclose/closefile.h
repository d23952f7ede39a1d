#pragma once
#include "kassenabschluss.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QWidget;

// "kassenabschluss.dat": the closes, one line each (UTF-8, fields separated by
// tabs, amounts in whole cents), appended only. Each line ends with a
// SHA-256 over the previous line's hash and its own fields, so a change,
// removal or reordering of any earlier close breaks the chain from there on.
// A broken chain is reported, never repaired; new closes still append.
namespace cashclose {

inline constexpr char FileName[] = "kassenabschluss.dat";

// The hash of the first close's predecessor: 64 zeros.
QByteArray startHash();
// SHA-256 in lower-case hex over `previousHash` (hex) and `body` (a line up to
// and including the tab before its hash).
QByteArray chainHash(QByteArrayView previousHash, QByteArrayView body);

// The close's line without hash and line end, ending with a tab.
QByteArray encodeBody(const Kassenabschluss& close);
// A whole line back into a close; false when it is no close of this format.
// `sumsAgree` tells whether the stored sums agree with the fields.
bool decodeLine(QByteArrayView line, Kassenabschluss& close, bool* sumsAgree = nullptr);

struct CloseBook {
    QList<Kassenabschluss> closes; // each line that reads as a close, in file order (also a changed one)
    int firstBroken = 0;           // running number of the first close that does not match; 0 when all do
};

// The running number of the first close (counted by its place in the file)
// that does not match the chain; 0 when every close does.
int checkChain(QByteArrayView content);
// Every close and the chain's state.
CloseBook parseCloses(QByteArrayView content);

// The file's bytes; empty when it is not there. Raises a RuntimeError when
// it cannot be read.
QByteArray readCloseFile(const QString& path);
// Both in one: a missing file holds no closes.
CloseBook readCloses(const QString& path);

// "Die Kassenabschlüsse ab Nr. 7 wurden außerhalb des Programms verändert."
QString brokenChainText(int firstBroken);

// Appends `close` with the next running number and its chain hash (both set
// in `close`), written in one write and synced before it returns. On any
// failure the file is cut back to what it was and a RuntimeError raised
// (61 for a full disk).
void appendClose(const QString& path, Kassenabschluss& close);

// At start: a changed chain said once in German; a file that cannot be read
// said too. Nothing is written, and the program goes on.
void reportBrokenChain(const QString& dataFolder, QWidget* parent = nullptr);

} // namespace cashclose
