/*
 * Cleans archive item paths before extraction. CorrectItemPath splits a path into parts, drops the
 * ones that would leave or re-root the destination, and passes each kept part through
 * CorrectPathPart. CorrectPathPart rewrites characters, trailing dots or spaces and device names
 * that Windows would read specially.
 */
#include "7z/item_path.h"

#include <vector>

#include "base/path_util.h"

namespace _7z {

namespace {

// Separators are not listed because CorrectItemPath has already split on them; every code below
// 0x20, tab included, counts as invalid.
bool IsInvalidNameChar(wchar_t c) {
  return c < 0x20 || c == L'<' || c == L'>' || c == L':' || c == L'"' ||
         c == L'|' || c == L'?' || c == L'*';
}

wchar_t ToUpperAscii(wchar_t c) {
  return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool IsDrive(std::wstring_view part) {
  return part.size() == 2 && part[1] == L':' &&
         ((part[0] >= L'A' && part[0] <= L'Z') ||
          (part[0] >= L'a' && part[0] <= L'z'));
}

// Windows maps these names to devices in every folder and with any
// extension ("nul.txt" is the null device too).
bool IsReservedDeviceName(std::wstring_view part) {
  // Only the text before the first dot counts, so "nul.txt" gives the stem "NUL", and ".txt" gives
  // an empty stem that matches nothing.
  std::wstring stem(part.substr(0, part.find(L'.')));
  for (wchar_t& c : stem) c = ToUpperAscii(c);
  for (const wchar_t* name : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$",
                              L"CONOUT$"}) {
    if (stem == name) return true;
  }
  return stem.size() == 4 &&
         (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) &&
         stem[3] >= L'1' && stem[3] <= L'9';
}

}  // namespace

std::wstring CorrectPathPart(std::wstring_view part) {
  std::wstring name(part);
  for (wchar_t& c : name) {
    if (IsInvalidNameChar(c)) c = L'_';
  }
  // Walks back from the end while the last character is a dot or space, so "a. ." becomes "a___".
  for (size_t i = name.size(); i > 0 && (name[i - 1] == L'.' ||
                                         name[i - 1] == L' ');
       --i) {
    name[i - 1] = L'_';
  }
  // This runs after the trailing replacement, so "nul." has already become "nul_" and gets no
  // prefix.
  if (IsReservedDeviceName(name)) name.insert(0, 1, L'_');
  return name;
}

bool CorrectItemPath(std::wstring_view item_path, std::wstring* corrected) {
  std::vector<std::wstring_view> parts;
  size_t start = 0;
  // The <= also visits the text after the last separator, so a trailing separator or an empty path
  // yields one empty part, which is then dropped.
  while (start <= item_path.size()) {
    size_t end = start;
    while (end < item_path.size() && !base::IsPathSeparator(item_path[end]))
      ++end;
    const std::wstring_view part = item_path.substr(start, end - start);
    // "..", "." and empty parts would climb out of or reinterpret the
    // destination folder; a leading drive would make the path absolute.
    const bool dropped = part.empty() || part == L"." || part == L".." ||
                         (start == 0 && IsDrive(part));
    if (!dropped) parts.push_back(part);
    start = end + 1;
  }
  if (parts.empty()) return false;
  std::wstring joined;
  for (const std::wstring_view part : parts) {
    if (!joined.empty()) joined += L'\\';
    joined += CorrectPathPart(part);
  }
  *corrected = joined;
  return true;
}

}  // namespace _7z
