#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

// The settings routines of the general module: "config.ini" in the data
// directory, section "Global", read once at start-up and written once at the
// end. They work on ProgramState::instance() and follow the procedure
// convention (module "Module1"), so a failure goes to the error dialog.
namespace store {

// fk = 1 reads, fk = 2 writes every key, in the file's fixed order. Writing
// changes the keys in memory and replaces the file once, after the last key.
void ini_readwrite(int16_t fk);
// fk = 2 writes wert under the current key (inside ini_readwrite: into its
// replace); any other fk reads it (at most 254 characters).
void rw_alpha(QString& wert, int16_t fk);
// fk = 2 writes wert as decimal text; any other fk reads the key's leading
// number, rounded halves to even (error 6 outside -32768..32767).
void rw_num(int16_t& wert, int16_t fk);

// The keys in the order they are read and written.
const QStringList& settingsKeys();

} // namespace store
