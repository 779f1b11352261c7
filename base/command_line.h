#ifndef BASE_COMMAND_LINE_H_
#define BASE_COMMAND_LINE_H_

#include <map>
#include <string>
#include <vector>

namespace base {

// A parsed command line with Windows switch syntax: a switch starts with
// "--", "-" or "/" and may carry a value after the first "=" ("/v=1",
// "--vmodule=a=2"). Switch names are kept as written and matched exactly.
// Everything else is a plain argument; a lone "--" makes every later
// item an argument.
class CommandLine {
 public:
  using StringVector = std::vector<std::wstring>;
  using SwitchMap = std::map<std::wstring, std::wstring>;

  // |argv| includes the program as its first item.
  explicit CommandLine(const StringVector& argv);

  // The process-wide command line. Init() parses the process's own command
  // line (GetCommandLineW on Windows, split with |rest_of_line_switches| as
  // below; a POSIX argv is split already, so there they change nothing);
  // InitFromArgv() takes it from the caller. Both are for start-up only.
  // ForCurrentProcess() returns null before either ran.
  static void Init(const std::vector<std::string>& rest_of_line_switches = {});
  static void InitFromArgv(const StringVector& argv);
  static CommandLine* ForCurrentProcess();
  static void Reset();

  // Splits a Windows command-line string the way the C runtime does
  // (quotes, backslashes before quotes); the first item is the program.
  static StringVector SplitWindowsCommandLine(const std::wstring& text);
  // The same, except for an item that is a switch named in
  // |rest_of_line_switches| (ASCII case ignored) with a value and no quote
  // in it: its value keeps the line's own text after the "=" up to the
  // next item that begins with "/" (or to the end of the line), blanks
  // included, trailing blanks dropped. So a path with blanks needs no
  // quotes when it comes last ("/dir=C:\My Apps\X") or before another
  // "/" switch; a quoted item is split as usual.
  static StringVector SplitWindowsCommandLine(
      const std::wstring& text,
      const std::vector<std::string>& rest_of_line_switches);

  const std::wstring& GetProgram() const { return program_; }
  bool HasSwitch(const std::string& name) const;
  std::wstring GetSwitchValue(const std::string& name) const;
  std::string GetSwitchValueASCII(const std::string& name) const;
  const SwitchMap& GetSwitches() const { return switches_; }
  const StringVector& GetArgs() const { return args_; }

 private:
  struct SplitItem;
  static std::vector<SplitItem> SplitWithSpans(const std::wstring& text);
  // Whether |item|, the |index|-th of |text|, is an unquoted switch with a
  // value whose name is one of |rest_of_line_switches|.
  static bool IsRestOfLineSwitch(
      const std::wstring& text, const SplitItem& item, size_t index,
      const std::vector<std::string>& rest_of_line_switches);

  std::wstring program_;
  SwitchMap switches_;
  StringVector args_;
};

}  // namespace base

#endif  // BASE_COMMAND_LINE_H_
