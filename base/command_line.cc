/*
 * Splits Windows command lines and parses argv into the program, a switch map and plain arguments.
 * SplitWithSpans is the one tokenizer. It keeps each item's span in the source text, so the
 * rest-of-line variant can copy a switch's value straight from the line. One process-wide instance
 * lives in g_current; InitFromArgv replaces it and Reset frees it.
 */
#include "base/command_line.h"

#include <memory>
#include <string_view>

#include "base/utf_string_conversions.h"

namespace base {

namespace {

CommandLine* g_current = nullptr;

// Returns the length of the switch prefix of |item|, or 0 for a plain item.
size_t SwitchPrefixLength(const std::wstring& item) {
  // "--x" gives 2. "--" alone is too short for this test and falls through to give 1, so the
  // constructor checks for "--" first. A lone "-" or "/" gives 0 and stays plain.
  if (item.size() > 2 && item.compare(0, 2, L"--") == 0) return 2;
  if (item.size() > 1 && (item[0] == L'-' || item[0] == L'/')) return 1;
  return 0;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

wchar_t AsciiLower(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Only A to Z fold, so switch names match case-insensitively in ASCII alone.
bool EqualsAsciiIgnoringCase(std::wstring_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(static_cast<wchar_t>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// One item of a Windows command line and where its text lies in the line:
// [begin, end), quotes and escapes included.
struct CommandLine::SplitItem {
  std::wstring text;
  size_t begin = 0;
  size_t end = 0;
};

std::vector<CommandLine::SplitItem> CommandLine::SplitWithSpans(
    const std::wstring& text) {
  std::vector<SplitItem> items;
  size_t i = 0;
  const size_t n = text.size();
  // The program name follows simpler rules: quotes delimit, no escapes.
  while (i < n && IsBlank(text[i])) ++i;
  SplitItem program;
  program.begin = i;
  // For example, "\"C:\\a b\\x.exe\"" gives C:\a b\x.exe. An unclosed quote runs to the end of the
  // line.
  if (i < n && text[i] == L'"') {
    ++i;
    while (i < n && text[i] != L'"') program.text += text[i++];
    if (i < n) ++i;
  } else {
    while (i < n && !IsBlank(text[i])) program.text += text[i++];
  }
  program.end = i;
  items.push_back(program);

  for (;;) {
    while (i < n && IsBlank(text[i])) ++i;
    if (i >= n) break;
    SplitItem item;
    item.begin = i;
    bool in_quotes = false;
    // Inside quotes, blanks are part of the item, so "x\"y z\"w" gives xy zw.
    while (i < n && (in_quotes || !IsBlank(text[i]))) {
      size_t backslashes = 0;
      while (i < n && text[i] == L'\\') ++backslashes, ++i;
      if (i < n && text[i] == L'"') {
        // Before a quote, each pair of backslashes becomes one backslash and an odd one escapes
        // the quote. So \\\\\" gives a backslash and toggles quoting, while \\\" gives a literal
        // quote.
        item.text.append(backslashes / 2, L'\\');
        if (backslashes % 2) {
          item.text += L'"';
        } else if (in_quotes && i + 1 < n && text[i + 1] == L'"') {
          item.text += L'"';  // "" inside quotes is a literal quote.
          ++i;
        } else {
          in_quotes = !in_quotes;
        }
        ++i;
      } else {
        item.text.append(backslashes, L'\\');
        // This check is repeated because the backslash run may have ended at a blank or at the end
        // of the text.
        if (i < n && (in_quotes || !IsBlank(text[i]))) item.text += text[i++];
      }
    }
    // end stops before the following blank, so a rest-of-line value's trailing blanks fall outside
    // it.
    item.end = i;
    items.push_back(item);
  }
  return items;
}

bool CommandLine::IsRestOfLineSwitch(
    const std::wstring& text, const SplitItem& item, size_t index,
    const std::vector<std::string>& rest_of_line_switches) {
  const std::wstring_view raw(text.data() + item.begin, item.end - item.begin);
  const size_t prefix = SwitchPrefixLength(item.text);
  // The program (index 0), a plain item, or any item with a quote in its raw span keeps normal
  // splitting.
  if (index == 0 || prefix == 0 || raw.find(L'"') != std::wstring_view::npos)
    return false;
  const size_t eq = raw.find(L'=');
  // There must be a non-empty name before "=", so "/=x" does not qualify.
  if (eq == std::wstring_view::npos || eq <= prefix) return false;
  const std::wstring_view name = raw.substr(prefix, eq - prefix);
  for (const std::string& candidate : rest_of_line_switches) {
    if (EqualsAsciiIgnoringCase(name, candidate)) return true;
  }
  return false;
}

CommandLine::CommandLine(const StringVector& argv) {
  if (argv.empty()) return;
  program_ = argv[0];
  bool switches_done = false;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::wstring& item = argv[i];
    // Only the first "--" ends switches. A later "--" is kept as a plain argument.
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
    // When eq is 0, as in "/=odd", there is no name, so the whole item is kept as an argument.
    if (eq == 0) {
      args_.push_back(item);
    } else if (eq == std::wstring::npos) {
      // A repeated switch overwrites the earlier one, because the map holds one value per name.
      switches_[body] = std::wstring();
    } else {
      // The value starts after the first "=", so "vmodule=task*=2" gives name vmodule and value
      // task*=2.
      switches_[body.substr(0, eq)] = body.substr(eq + 1);
    }
  }
}

void CommandLine::InitFromArgv(const StringVector& argv) {
  // The old instance is deleted, so pointers taken from ForCurrentProcess before this no longer
  // point to a live object.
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
  for (const SplitItem& item : SplitWithSpans(text)) items.push_back(item.text);
  return items;
}

CommandLine::StringVector CommandLine::SplitWindowsCommandLine(
    const std::wstring& text,
    const std::vector<std::string>& rest_of_line_switches) {
  const std::vector<SplitItem> split = SplitWithSpans(text);
  StringVector items;
  for (size_t i = 0; i < split.size(); ++i) {
    const SplitItem& item = split[i];
    if (!IsRestOfLineSwitch(text, item, i, rest_of_line_switches)) {
      items.push_back(item.text);
      continue;
    }
    size_t end = item.end;
    // Following items are absorbed until one whose raw text begins with "/". A "-s" does not stop
    // it, so "-Dir=C:\a b -s" stays one item.
    while (i + 1 < split.size() && text[split[i + 1].begin] != L'/')
      end = split[++i].end;
    // The item has no quote, so its text is the line's: the value starts
    // after its first "=".
    const size_t after_equals = item.begin + item.text.find(L'=') + 1;
    size_t value_begin = after_equals;
    while (value_begin < end && IsBlank(text[value_begin])) ++value_begin;
    // Trailing blanks drop out because end is the last absorbed item's end, not the end of the
    // line.
    items.push_back(text.substr(item.begin, after_equals - item.begin) +
                    text.substr(value_begin, end - value_begin));
  }
  return items;
}

bool CommandLine::HasSwitch(const std::string& name) const {
  // The name is widened from ASCII and matched exactly, so "s" does not find "/S".
  return switches_.count(ASCIIToWide(name)) > 0;
}

std::wstring CommandLine::GetSwitchValue(const std::string& name) const {
  const auto it = switches_.find(ASCIIToWide(name));
  // A missing switch gives an empty value, the same as a switch written without one. HasSwitch
  // tells the two apart.
  return it == switches_.end() ? std::wstring() : it->second;
}

std::string CommandLine::GetSwitchValueASCII(const std::string& name) const {
  return WideToUTF8(GetSwitchValue(name));
}

}  // namespace base
