/*
 * Runs the system's reg.exe to export one key to a temporary .reg file, decodes that file from
 * UTF-16LE and parses its key headers and value lines into the nested map the header declares.
 * RunRegExport only starts the exporter and waits for it. ExportRegistryKey deletes the file right
 * after reading it, and ReadQuoted unescapes each quoted name and string. ExportedValue then looks
 * a value up without regard to case.
 */
#include "tests/test_support/registry_export_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/file_util.h"
#include "base/path_util.h"
#include "base/scoped_handle_win.h"

namespace test {
namespace {

// Reads a quoted .reg string starting after its opening quote; |*pos| ends
// after the closing quote.
std::wstring ReadQuoted(const std::wstring& line, size_t* pos) {
  std::wstring text;
  // A backslash takes the next character literally, so "C:\\Vela" reads C:\Vela; a backslash that
  // ends the line is kept as it is.
  for (size_t i = *pos; i < line.size(); ++i) {
    if (line[i] == L'\\' && i + 1 < line.size()) {
      text.push_back(line[++i]);
    } else if (line[i] == L'"') {
      *pos = i + 1;
      return text;
    } else {
      text.push_back(line[i]);
    }
  }
  *pos = line.size();
  return text;
}

bool RunRegExport(const std::wstring& key, const std::wstring& file) {
  wchar_t system_dir[MAX_PATH] = {};
  ::GetSystemDirectoryW(system_dir, MAX_PATH);
  std::wstring command = L"\"" + base::JoinPath(system_dir, L"reg.exe") +
                         L"\" export \"" + key + L"\" \"" + file + L"\" /y";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
    std::fprintf(stderr, "reg export: CreateProcess error %lu\n", ::GetLastError());
    return false;
  }
  base::ScopedHandle process(info.hProcess);
  base::ScopedHandle thread(info.hThread);
  ::WaitForSingleObject(process.Get(), 60000);
  // The wait lasts a minute at most; an exporter still running then reports STILL_ACTIVE, which is
  // not 0, and an exit code that cannot be read leaves 1, so both count as failure.
  DWORD code = 1;
  ::GetExitCodeProcess(process.Get(), &code);
  return code == 0;
}

}  // namespace

RegistryExport ExportRegistryKey(const std::wstring& key) {
  RegistryExport exported;
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring file =
      base::JoinPath(temp, L"export_" + std::to_wstring(::GetCurrentProcessId()) + L".reg");
  if (!RunRegExport(key, file)) return exported;
  std::string bytes;
  base::ReadFileToString(file, &bytes);
  base::DeleteFileNonRecursive(file);
  // UTF-16LE with a byte-order mark.
  std::wstring text(bytes.size() / 2, L'\0');
  // Two bytes make one character, low byte first; halving the size drops an odd last byte.
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);

  std::wstring current;
  size_t start = 0;
  // Returns the text up to the next newline without a trailing carriage return and moves |start|
  // past that newline; the last line may have none.
  auto next_line = [&text, &start] {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    return line;
  };
  while (start < text.size()) {
    std::wstring line = next_line();
    // Long hex data goes on over lines that end in a backslash.
    while (!line.empty() && line.back() == L'\\' && line.find(L"=hex") != std::wstring::npos &&
           start < text.size()) {
      line.pop_back();
      std::wstring more = next_line();
      // Leading spaces of the continuation are dropped; a line of spaces only adds nothing,
      // because find_first_not_of then gives npos and min turns it into the line's size.
      line += more.substr(std::min(more.find_first_not_of(L' '), more.size()));
    }
    if (line.size() > 2 && line.front() == L'[' && line.back() == L']') {
      current = line.substr(1, line.size() - 2);
      // Creates an empty entry, so a key without values still shows in the result.
      exported[current];
      continue;
    }
    std::wstring name;
    size_t pos = 0;
    if (line.rfind(L"@=", 0) == 0) {
      name = L"@";
      pos = 1;
    } else if (!line.empty() && line[0] == L'"') {
      pos = 1;
      name = ReadQuoted(line, &pos);
    } else {
      // Anything else, such as the file's first line or a blank line, is not a value.
      continue;
    }
    if (pos >= line.size() || line[pos] != L'=') continue;
    ++pos;
    std::wstring data;
    if (pos < line.size() && line[pos] == L'"') {
      ++pos;
      data = ReadQuoted(line, &pos);
    } else {
      // Unquoted data keeps its type prefix as exported, e.g. dword:0000002a.
      data = line.substr(pos);
    }
    exported[current][name] = data;
  }
  return exported;
}

std::wstring ExportedValue(const RegistryExport& exported,
                           const std::wstring& key, const std::wstring& name) {
  // This is a linear scan because the map orders keys case-sensitively, while registry names match
  // without regard to case.
  for (const auto& [path, values] : exported) {
    if (_wcsicmp(path.c_str(), key.c_str()) != 0) continue;
    for (const auto& [value_name, data] : values) {
      if (_wcsicmp(value_name.c_str(), name.c_str()) == 0) return data;
    }
  }
  return L"<absent>";
}

}  // namespace test
