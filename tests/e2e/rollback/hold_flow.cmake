# Writes the shipped silent flow to OUT with one step before its start:
# InstallRollbackHold (rollback_hold_win.cc), whose only successor is the
# shipped start. The routes of the shipped flow are unchanged.
#   cmake -DIN=<silent_flow.xml> -DOUT=<file> -P hold_flow.cmake
file(READ "${IN}" flow)
set(start "start=\"InitUploadInstallResult\">")
string(FIND "${flow}" "${start}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${IN}: no start at InitUploadInstallResult")
endif()
string(REPLACE "${start}"
  "start=\"InstallRollbackHold\">\n  <Task name=\"InstallRollbackHold\" class=\"InstallRollbackHold\">\n    <RuntimeObject name=\"InstallRollbackHold\">\n      <Out object=\"InitUploadInstallResult\"/>\n    </RuntimeObject>\n  </Task>"
  held "${flow}")
file(WRITE "${OUT}" "${held}")
