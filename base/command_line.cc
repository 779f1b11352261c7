#include "base/command_line.h"

#include <memory>

#include "base/utf_string_conversions.h"

namespace base {

namespace {

CommandLine* g_current = nullptr;

// Returns the length of the switch prefix of |item|, or 0 for a plain item.
size_t SwitchPrefixLength(const std::wstring& item) {
  if (item.size() > 2 && item.compare(0, 2, L"--") == 0) return 2;
  if (item.size() > 1 && (item[0] == L'-' || item[0] == L'/')) return 1;
  return 0;
}

}  // namespace

CommandLine::CommandLine(const StringVector& argv) {
  if (argv.empty()) return;
  program_ = argv[0];
  bool switches_done = false;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::wstring& item = argv[i];
    if (!switches_done && item == L"--") {
      switches_done = true;
      continue;
    }
    const size_t prefix = switches_done ? 0 : SwitchPrefixLength(item);
    if (prefix == 0) {
      args_.push_back(item);
      continue;
    }
    const std::wstring body = item.substr(prefix);
    const size_t eq = body.find(L'=');
    if (eq == 0) {
      args_.push_back(item);
    } else if (eq == std::wstring::npos) {
      switches_[body] = std::wstring();
    } else {
      switches_[body.substr(0, eq)] = body.substr(eq + 1);
    }
  }
}

void CommandLine::InitFromArgv(const StringVector& argv) {
  delete g_current;
  g_current = new CommandLine(argv);
}

CommandLine* CommandLine::ForCurrentProcess() { return g_current; }

void CommandLine::Reset() {
  delete g_current;
  g_current = nullptr;
}

CommandLine::StringVector CommandLine::SplitWindowsCommandLine(
    const std::wstring& text) {
  StringVector items;
  size_t i = 0;
  const size_t n = text.size();
  // The program name follows simpler rules: quotes delimit, no escapes.
  while (i < n && (text[i] == L' ' || text[i] == L'\t')) ++i;
  std::wstring program;
  if (i < n && text[i] == L'"') {
    ++i;
    while (i < n && text[i] != L'"') program += text[i++];
    if (i < n) ++i;
  } else {
    while (i < n && text[i] != L' ' && text[i] != L'\t') program += text[i++];
  }
  items.push_back(program);

  for (;;) {
    while (i < n && (text[i] == L' ' || text[i] == L'\t')) ++i;
    if (i >= n) break;
    std::wstring item;
    bool in_quotes = false;
    while (i < n && (in_quotes || (text[i] != L' ' && text[i] != L'\t'))) {
      size_t backslashes = 0;
      while (i < n && text[i] == L'\\') ++backslashes, ++i;
      if (i < n && text[i] == L'"') {
        item.append(backslashes / 2, L'\\');
        if (backslashes % 2) {
          item += L'"';
        } else if (in_quotes && i + 1 < n && text[i + 1] == L'"') {
          item += L'"';  // "" inside quotes is a literal quote.
          ++i;
        } else {
          in_quotes = !in_quotes;
        }
        ++i;
      } else {
        item.append(backslashes, L'\\');
        if (i < n && (in_quotes || (text[i] != L' ' && text[i] != L'\t')))
          item += text[i++];
      }
    }
    items.push_back(item);
  }
  return items;
}

bool CommandLine::HasSwitch(const std::string& name) const {
  return switches_.count(ASCIIToWide(name)) > 0;
}

std::wstring CommandLine::GetSwitchValue(const std::string& name) const {
  const auto it = switches_.find(ASCIIToWide(name));
  return it == switches_.end() ? std::wstring() : it->second;
}

std::string CommandLine::GetSwitchValueASCII(const std::string& name) const {
  return WideToUTF8(GetSwitchValue(name));
}

}  // namespace base
