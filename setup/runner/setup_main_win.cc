/*
 * Windows entry point: hands the whole run to SetupMain along with the resource reader.
 */
#include <windows.h>

#include "setup/runner/setup_main.h"
#include "setup/xml_resource.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return setup::SetupMain(&setup::ReadXmlResource);
}
