// The registration of the sample product's COM servers by RegsvrTask, and
// their objects created afterwards through CoCreateInstance by class id.

#include <windows.h>
#include <oleauto.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/scoped_com_apartment.h"
#include "base/scoped_com_ptr_win.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "sample_product/sample_class.h"
#include "setup/setup_context.h"
#include "setup/xml_document_file.h"
#include "tests/test_support/extracted_files_win.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/shell_folder_win.h"
#include "tinyxml2.h"
#include "uninstall_record/uninstall_xml_builder.h"

namespace registry {
namespace {

// The path the object of |server| reports, or why there is none.
std::wstring ServerPathOfObject(const std::wstring& server, DWORD context) {
  const CLSID id = sample::ClassIdForServer(base::BaseName(server).c_str());
  base::ScopedComPtr<IDispatch> object;
  HRESULT hr = ::CoCreateInstance(id, nullptr, context, IID_IDispatch,
                                  object.ReceiveVoid());
  // The context picks the kind of server: in-process for a DLL and a local server for the EXE. A
  // failure is returned as text in angle brackets, not asserted, so the caller's EXPECT_EQ prints
  // the HRESULT beside the expected path.
  if (FAILED(hr)) return L"<CoCreateInstance hr " + std::to_wstring(hr) + L">";
  DISPPARAMS no_arguments = {};
  VARIANT result;
  ::VariantInit(&result);
  // This is a property get with no arguments. The object answers with the path of the module that
  // serves it, so a match with the copied path means COM reached that copy.
  hr = object->Invoke(sample::kServerPathDispId, IID_NULL, LOCALE_USER_DEFAULT,
                      DISPATCH_PROPERTYGET, &no_arguments, &result, nullptr, nullptr);
  // A result that is not a string is reported like a failed call. Its HRESULT can then be a
  // success code.
  if (FAILED(hr) || result.vt != VT_BSTR)
    return L"<Invoke hr " + std::to_wstring(hr) + L">";
  // The BSTR is copied into the wstring before VariantClear frees it.
  std::wstring path = result.bstrVal;
  ::VariantClear(&result);
  return path;
}

TEST(RegsvrTaskTest, ServersRegisteredAndTheirObjectsCreated) {
  base::AtExitManager exit_manager;
  // COM must be initialised before RunTask and before the objects are created; the ASSERT stops
  // the test if it is not.
  base::ScopedComApartment apartment(base::ScopedComApartment::Mode::kApartmentThreaded);
  ASSERT_TRUE(apartment.Succeeded());
  test::ScopedTempDir temp;
  const std::wstring install_dir =
      base::JoinPath(temp.path(), L"Program Files\\Orvane 软件\\Vela 2013");
  const std::wstring bin = base::JoinPath(install_dir, L"Bin");
  // These six modules are expected to register, and each is checked later in the marker key.
  // VelaNet.dll is never copied.
  for (const wchar_t* name : {L"VelaPlatform.exe", L"VelaChat.dll", L"VelaContacts.dll",
                              L"VelaMedia.dll", L"VelaShell.dll", L"VelaUtil.dll"}) {
    ASSERT_TRUE(test::CopyInto(test::StagedPayloadPath(101, std::wstring(L"Files/Bin/") + name),
                               base::JoinPath(bin, name)));
  }
  // VelaNet.dll is missing; VelaRender.dll cannot register (no entry point).
  ASSERT_TRUE(test::CopyInto(test::StagedPayloadPath(101, L"Files/Bin/VelaCore.dll"),
                             base::JoinPath(bin, L"VelaRender.dll")));
  // The shared modules go under the machine's common program files folder rather than the temp
  // folder, so the record's "$common$" rows refer to that folder.
  const std::wstring shared =
      base::JoinPath(test::ShellFolder(CSIDL_PROGRAM_FILES_COMMON), L"Orvane\\VelaShared");
  for (const wchar_t* name : {L"VelaBrowserPlugin.dll", L"VelaTransfer.dll"}) {
    ASSERT_TRUE(test::CopyInto(
        test::StagedPayloadPath(101, std::wstring(L"Common/Orvane/VelaShared/") + name),
        base::JoinPath(shared, name)));
  }
  // The task finds the install folder and its temp folder through these two keys, so both are set
  // before RunTask.
  setup::SetupContext::SetWString("InstallPath", install_dir);
  setup::SetupContext::SetWString("LumoSetupTempPath", temp.path());
  // As the extraction leaves them: every module's digest recorded.
  for (const wchar_t* name : {L"VelaPlatform.exe", L"VelaChat.dll", L"VelaContacts.dll",
                              L"VelaMedia.dll", L"VelaShell.dll", L"VelaUtil.dll",
                              L"VelaRender.dll"}) {
    // This mirrors what extraction leaves behind. The second test shows that a module whose
    // content no longer matches its record is not registered. VelaRender.dll is recorded too, so
    // its failure comes from registration, not from that check.
    ASSERT_TRUE(test::RecordAsExtracted(base::JoinPath(bin, name)));
  }
  for (const wchar_t* name : {L"VelaBrowserPlugin.dll", L"VelaTransfer.dll"})
    ASSERT_TRUE(test::RecordAsExtracted(base::JoinPath(shared, name)));

  // Capture starts before RunTask so that the task's own lines are counted.
  test::ScopedLogCapture log;
  test::RunTask("RegsvrTask");

  // Each case is logged exactly once: the missing module is skipped and the module that cannot
  // register fails with its exit code. Neither stops the remaining modules.
  EXPECT_EQ(1, log.CountLinesWith({"VelaNet.dll not found, not registered"}));
  EXPECT_EQ(1, log.CountLinesWith({"register ", "VelaRender.dll failed, exit code 4"}));
  const std::wstring markers =
      L"HKEY_LOCAL_MACHINE\\Software\\Orvane\\SampleMarkers\\Registered";
  // One export gives a snapshot in which each value is named after a module and holds the path it
  // was registered from.
  const test::RegistryExport exported = test::ExportRegistryKey(markers);
  for (const wchar_t* name : {L"VelaPlatform.exe", L"VelaChat.dll", L"VelaContacts.dll",
                              L"VelaMedia.dll", L"VelaShell.dll", L"VelaUtil.dll"}) {
    // Comparing in UTF-8 lets gtest print the non-ASCII path readably when the paths differ.
    EXPECT_EQ(base::WideToUTF8(base::JoinPath(bin, name)),
              base::WideToUTF8(test::ExportedValue(exported, markers, name)));
  }
  EXPECT_EQ(base::WideToUTF8(base::JoinPath(shared, L"VelaTransfer.dll")),
            base::WideToUTF8(test::ExportedValue(exported, markers, L"VelaTransfer.dll")));
  // "<absent>" is the helper's text for a missing value, so the failed module left no marker.
  EXPECT_EQ(L"<absent>", test::ExportedValue(exported, markers, L"VelaRender.dll"));

  // The registered servers serve their objects: in this process and in the
  // EXE server's own.
  const struct {
    std::wstring server;
    DWORD context;
  } kServers[] = {
      {base::JoinPath(bin, L"VelaChat.dll"), CLSCTX_INPROC_SERVER},
      {base::JoinPath(shared, L"VelaBrowserPlugin.dll"), CLSCTX_INPROC_SERVER},
      {base::JoinPath(bin, L"VelaPlatform.exe"), CLSCTX_LOCAL_SERVER},
  };
  // The EXE's object is created in its own process, which checks its /RegServer registration. The
  // DLLs are loaded into this process. SCOPED_TRACE labels any failure with the server being
  // tried.
  for (const auto& s : kServers) {
    SCOPED_TRACE(base::WideToUTF8(s.server));
    EXPECT_EQ(base::WideToUTF8(s.server),
              base::WideToUTF8(ServerPathOfObject(s.server, s.context)));
  }

  // The record: the protection service's row first, then the document's
  // ten rows, placeholders unexpanded.
  install::UninstallXMLBuilder::GetInstance()->Save();
  // The record is read from the install folder after Save has written it.
  tinyxml2::XMLDocument record;
  ASSERT_EQ(tinyxml2::XML_SUCCESS,
            install::LoadXmlDocument(base::JoinPath(install_dir, L"Uninstall.xml"), &record));
  const tinyxml2::XMLElement* section =
      record.FirstChildElement("Uninstall")->FirstChildElement("Regsvr");
  ASSERT_NE(nullptr, section);
  std::vector<std::string> rows;
  // Each row is flattened to "type path install_arg uninstall_arg", with "-" for a missing
  // argument, so one string comparison checks all four fields.
  for (const auto* row = section->FirstChildElement("Moudle"); row;
       row = row->NextSiblingElement("Moudle")) {
    const char* install_arg = row->Attribute("install_arg");
    const char* uninstall_arg = row->Attribute("uninstall_arg");
    rows.push_back(std::string(row->Attribute("type")) + " " + row->Attribute("path") +
                   " " + (install_arg ? install_arg : "-") + " " +
                   (uninstall_arg ? uninstall_arg : "-"));
  }
  // There are eleven rows: the protection service's row plus ten from the document. Only the
  // first, second, third and last are compared.
  ASSERT_EQ(11u, rows.size());
  EXPECT_EQ("EXE $installpath$\\LumoProtect\\Bin\\LumoProtect.exe /fp enable /fp disable",
            rows[0]);
  // Paths stay as placeholders, so the record does not depend on where this test installed.
  EXPECT_EQ("EXE $intallpath$\\Bin\\VelaPlatform.exe /RegServer /UnregServer", rows[1]);
  EXPECT_EQ("DLL $intallpath$\\Bin\\VelaChat.dll - -", rows[2]);
  EXPECT_EQ("DLL $common$\\Orvane\\VelaShared\\VelaTransfer.dll - -", rows[10]);
}

// A module that is not what the extraction placed (swapped in a folder an
// ordinary user could write) is not registered; the others are.
TEST(RegsvrTaskTest, AModuleChangedSinceItsExtractionIsNotRegistered) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir temp;
  const std::wstring install_dir = base::JoinPath(temp.path(), L"Vela");
  const std::wstring bin = base::JoinPath(install_dir, L"Bin");
  // Only two modules are staged, and both are recorded with their extracted content.
  for (const wchar_t* name : {L"VelaChat.dll", L"VelaUtil.dll"}) {
    const std::wstring module = base::JoinPath(bin, name);
    ASSERT_TRUE(test::CopyInto(test::StagedPayloadPath(101, std::wstring(L"Files/Bin/") + name),
                               module));
    ASSERT_TRUE(test::RecordAsExtracted(module));
  }
  // VelaChat.dll is overwritten with another module's bytes after its digest was recorded. This is
  // the swap the test guards against.
  ASSERT_TRUE(::CopyFileW(test::StagedPayloadPath(101, L"Files/Bin/VelaMedia.dll").c_str(),
                          base::JoinPath(bin, L"VelaChat.dll").c_str(), FALSE));
  setup::SetupContext::SetWString("InstallPath", install_dir);
  setup::SetupContext::SetWString("LumoSetupTempPath", temp.path());
  // Markers from an earlier run are removed so that an absent VelaChat.dll value means it was not
  // registered in this run. If the key cannot be opened there is nothing to clear.
  base::RegKey registered;
  if (registered.Open(HKEY_LOCAL_MACHINE, L"Software\\Orvane\\SampleMarkers\\Registered",
                      KEY_SET_VALUE) == ERROR_SUCCESS) {
    registered.DeleteValue(L"VelaChat.dll");
    registered.DeleteValue(L"VelaUtil.dll");
  }

  test::ScopedLogCapture log;
  test::RunTask("RegsvrTask");

  const std::wstring markers =
      L"HKEY_LOCAL_MACHINE\\Software\\Orvane\\SampleMarkers\\Registered";
  const test::RegistryExport exported = test::ExportRegistryKey(markers);
  EXPECT_EQ(L"<absent>", test::ExportedValue(exported, markers, L"VelaChat.dll"));
  // VelaUtil.dll is still registered, so one changed module does not stop the others.
  EXPECT_EQ(base::JoinPath(bin, L"VelaUtil.dll"),
            test::ExportedValue(exported, markers, L"VelaUtil.dll"));
  // Both fragments must appear on the same log line.
  EXPECT_EQ(1, log.CountLinesWith({"VelaChat.dll changed since it was extracted", "not used"}));
}

// The temp folder is the user's to write: a regsvr document put there
// before the task, and held so that the task cannot write its copy over it,
// never chooses what is started. Its program would leave its command line
// in its marker.
TEST(RegsvrTaskTest, ADocumentPlantedInTheTempFolderIsNeverUsed) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir temp;
  const std::wstring planted_program = base::JoinPath(temp.path(), L"Planted\\Registrar.exe");
  ASSERT_TRUE(test::CopyInto(test::StagedPayloadPath(101, L"Files/Bin/VelaUpdate.exe"),
                             planted_program));
  // The planted document lists only the planted program, with "/planted" as both its arguments.
  const std::wstring planted = base::JoinPath(temp.path(), L"regsvr.xml");
  ASSERT_TRUE(base::WriteStringToFile(
      planted, "<Regsvr><Moudle type=\"EXE\" path=\"" + base::WideToUTF8(planted_program) +
                   "\" install_arg=\"/planted\" uninstall_arg=\"/planted\"/></Regsvr>"));
  // With only FILE_SHARE_READ granted, any other open for writing or deleting fails while the
  // handle is held. The task therefore cannot replace the file with its own copy.
  base::ScopedHandle held(::CreateFileW(planted.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
  ASSERT_TRUE(held.IsValid());
  const std::wstring install_dir = base::JoinPath(temp.path(), L"Vela");
  // The install folder exists but is empty; the task still has to work from its own document, not
  // the planted one.
  ASSERT_TRUE(base::EnsureDirectory(install_dir));
  setup::SetupContext::SetWString("InstallPath", install_dir);
  setup::SetupContext::SetWString("LumoSetupTempPath", temp.path());

  test::RunTask("RegsvrTask");

  // The planted program would have written its command line to its marker, so an empty marker
  // means it was never started.
  EXPECT_EQ("", test::SampleMarker(L"Registrar.exe")) << "the planted document was used";
  install::UninstallXMLBuilder::GetInstance()->Save();
  std::string record;
  ASSERT_TRUE(base::ReadFileToString(base::JoinPath(temp.path(), L"Vela\\Uninstall.xml"),
                                     &record));
  // The record names the document's own modules and never the planted program.
  EXPECT_EQ(std::string::npos, record.find("Registrar.exe"));
  EXPECT_NE(std::string::npos, record.find("VelaPlatform.exe")) << record;
}

}  // namespace
}  // namespace registry
