#ifndef SEVENZ_ITEM_PATH_H_
#define SEVENZ_ITEM_PATH_H_

#include <string>
#include <string_view>

namespace _7z {

// Turns an archive item path into a relative Windows path that stays below
// whatever folder it is later joined to: the path is split at "\" and "/";
// empty, "." and ".." parts are dropped, and so is a drive ("C:") at the
// start; every remaining part becomes a valid file name (see
// CorrectPathPart). The parts are joined with backslashes. False when no
// part is left.
bool CorrectItemPath(std::wstring_view item_path, std::wstring* corrected);

// One path part as a valid Windows file name: the characters < > : " | ? *
// and control characters become "_", trailing dots and spaces (which
// Windows would silently strip) become "_", and a reserved device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, with or without an
// extension) gets a leading "_".
std::wstring CorrectPathPart(std::wstring_view part);

}  // namespace _7z

#endif  // SEVENZ_ITEM_PATH_H_
