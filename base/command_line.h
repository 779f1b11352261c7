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
  // line (GetCommandLineW on Windows); InitFromArgv() takes it from the
  // caller. Both are for start-up only. ForCurrentProcess() returns null
  // before either ran.
  static void Init();
  static void InitFromArgv(const StringVector& argv);
  static CommandLine* ForCurrentProcess();
  static void Reset();

  // Splits a Windows command-line string the way the C runtime does
  // (quotes, backslashes before quotes); the first item is the program.
  static StringVector SplitWindowsCommandLine(const std::wstring& text);

  const std::wstring& GetProgram() const { return program_; }
  bool HasSwitch(const std::string& name) const;
  std::wstring GetSwitchValue(const std::string& name) const;
  std::string GetSwitchValueASCII(const std::string& name) const;
  const SwitchMap& GetSwitches() const { return switches_; }
  const StringVector& GetArgs() const { return args_; }

 private:
  std::wstring program_;
  SwitchMap switches_;
  StringVector args_;
};

}  // namespace base

#endif  // BASE_COMMAND_LINE_H_
