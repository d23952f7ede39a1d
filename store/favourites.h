#pragma once
#include <cstdint>

namespace store {

class ProgramState;

// The temporary of the rebuild; renamed over "favoriten.dat", which nothing
// deletes before.
inline constexpr const char* FavouritesTemporaryName = "favoriten.neu";

// Removes every favourite of the member number from "favoriten.dat": the
// others are copied in order into "favoriten.neu", which then replaces
// "favoriten.dat" in one rename, so that one of the two complete files exists
// at every moment. "favoriten.dat" is reopened and anzahl_favoriten recounted.
// On a failure the old file stays in place and open; raises platform::RuntimeError.
void compactFavourites(ProgramState& state, int32_t mitgliedsnr);

} // namespace store
