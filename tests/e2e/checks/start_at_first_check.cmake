# Writes the shipped silent flow to OUT with its start moved from the
# result report's initialisation to the first check.
#   cmake -DIN=<silent_flow.xml> -DOUT=<file> -P start_at_first_check.cmake
file(READ "${IN}" flow)
string(REPLACE "start=\"InitUploadInstallResult\"" "start=\"CheckSetupTrusted\""
       moved "${flow}")
if(moved STREQUAL flow)
  message(FATAL_ERROR "${IN}: no start at InitUploadInstallResult")
endif()
file(WRITE "${OUT}" "${moved}")
