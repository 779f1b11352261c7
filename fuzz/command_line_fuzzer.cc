// The process command line as Windows hands it over, and the logging
// switches it carries: split, parsed, and every switch's verbose level
// asked for, which must end whatever the patterns.
#include "base/command_line.h"
#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = base::UTF8ToWide(fuzz::AsText(data, size));
  const base::CommandLine command_line(base::CommandLine::SplitWindowsCommandLine(text));
  for (const char* name : {"s", "NI", "test", "v", "vmodule"})
    command_line.HasSwitch(name);
  logging::SetVlogLevels(command_line.GetSwitchValueASCII("v"),
                         command_line.GetSwitchValueASCII("vmodule"));
  logging::GetVlogLevel(__FILE__);
  logging::GetVlogLevel("C:\\src\\setup\\setup_main_runner.cc");
  logging::SetVlogLevels("", "");
  return 0;
}
