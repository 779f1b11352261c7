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
#include "base/scoped_com_apartment.h"
#include "base/scoped_com_ptr_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "sample_product/sample_class.h"
#include "setup/setup_context.h"
#include "setup/xml_document_file.h"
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
  if (FAILED(hr)) return L"<CoCreateInstance hr " + std::to_wstring(hr) + L">";
  DISPPARAMS no_arguments = {};
  VARIANT result;
  ::VariantInit(&result);
  hr = object->Invoke(sample::kServerPathDispId, IID_NULL, LOCALE_USER_DEFAULT,
                      DISPATCH_PROPERTYGET, &no_arguments, &result, nullptr, nullptr);
  if (FAILED(hr) || result.vt != VT_BSTR)
    return L"<Invoke hr " + std::to_wstring(hr) + L">";
  std::wstring path = result.bstrVal;
  ::VariantClear(&result);
  return path;
}

TEST(RegsvrTaskTest, ServersRegisteredAndTheirObjectsCreated) {
  base::AtExitManager exit_manager;
  base::ScopedComApartment apartment(base::ScopedComApartment::Mode::kApartmentThreaded);
  ASSERT_TRUE(apartment.Succeeded());
  test::ScopedTempDir temp;
  const std::wstring install_dir =
      base::JoinPath(temp.path(), L"Program Files\\Orvane 软件\\Vela 2013");
  const std::wstring bin = base::JoinPath(install_dir, L"Bin");
  for (const wchar_t* name : {L"VelaPlatform.exe", L"VelaChat.dll", L"VelaContacts.dll",
                              L"VelaMedia.dll", L"VelaShell.dll", L"VelaUtil.dll"}) {
    ASSERT_TRUE(test::CopyInto(test::StagedPayloadPath(101, std::wstring(L"Files/Bin/") + name),
                               base::JoinPath(bin, name)));
  }
  // VelaNet.dll is missing; VelaRender.dll cannot register (no entry point).
  ASSERT_TRUE(test::CopyInto(test::StagedPayloadPath(101, L"Files/Bin/VelaCore.dll"),
                             base::JoinPath(bin, L"VelaRender.dll")));
  const std::wstring shared =
      base::JoinPath(test::ShellFolder(CSIDL_PROGRAM_FILES_COMMON), L"Orvane\\VelaShared");
  for (const wchar_t* name : {L"VelaBrowserPlugin.dll", L"VelaTransfer.dll"}) {
    ASSERT_TRUE(test::CopyInto(
        test::StagedPayloadPath(101, std::wstring(L"Common/Orvane/VelaShared/") + name),
        base::JoinPath(shared, name)));
  }
  setup::SetupContext::SetWString("InstallPath", install_dir);
  setup::SetupContext::SetWString("LumoSetupTempPath", temp.path());

  test::ScopedLogCapture log;
  test::RunTask("RegsvrTask");

  EXPECT_EQ(1, log.CountLinesWith({"VelaNet.dll not found, not registered"}));
  EXPECT_EQ(1, log.CountLinesWith({"register ", "VelaRender.dll failed, exit code 4"}));
  const std::wstring markers =
      L"HKEY_LOCAL_MACHINE\\Software\\Orvane\\SampleMarkers\\Registered";
  const test::RegistryExport exported = test::ExportRegistryKey(markers);
  for (const wchar_t* name : {L"VelaPlatform.exe", L"VelaChat.dll", L"VelaContacts.dll",
                              L"VelaMedia.dll", L"VelaShell.dll", L"VelaUtil.dll"}) {
    EXPECT_EQ(base::WideToUTF8(base::JoinPath(bin, name)),
              base::WideToUTF8(test::ExportedValue(exported, markers, name)));
  }
  EXPECT_EQ(base::WideToUTF8(base::JoinPath(shared, L"VelaTransfer.dll")),
            base::WideToUTF8(test::ExportedValue(exported, markers, L"VelaTransfer.dll")));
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
  for (const auto& s : kServers) {
    SCOPED_TRACE(base::WideToUTF8(s.server));
    EXPECT_EQ(base::WideToUTF8(s.server),
              base::WideToUTF8(ServerPathOfObject(s.server, s.context)));
  }

  // The record: the protection service's row first, then the document's
  // ten rows, placeholders unexpanded.
  install::UninstallXMLBuilder::GetInstance()->Save();
  tinyxml2::XMLDocument record;
  ASSERT_EQ(tinyxml2::XML_SUCCESS,
            install::LoadXmlDocument(base::JoinPath(install_dir, L"Uninstall.xml"), &record));
  const tinyxml2::XMLElement* section =
      record.FirstChildElement("Uninstall")->FirstChildElement("Regsvr");
  ASSERT_NE(nullptr, section);
  std::vector<std::string> rows;
  for (const auto* row = section->FirstChildElement("Moudle"); row;
       row = row->NextSiblingElement("Moudle")) {
    const char* install_arg = row->Attribute("install_arg");
    const char* uninstall_arg = row->Attribute("uninstall_arg");
    rows.push_back(std::string(row->Attribute("type")) + " " + row->Attribute("path") +
                   " " + (install_arg ? install_arg : "-") + " " +
                   (uninstall_arg ? uninstall_arg : "-"));
  }
  ASSERT_EQ(11u, rows.size());
  EXPECT_EQ("EXE $installpath$\\LumoProtect\\Bin\\LumoProtect.exe /fp enable /fp disable",
            rows[0]);
  EXPECT_EQ("EXE $intallpath$\\Bin\\VelaPlatform.exe /RegServer /UnregServer", rows[1]);
  EXPECT_EQ("DLL $intallpath$\\Bin\\VelaChat.dll - -", rows[2]);
  EXPECT_EQ("DLL $common$\\Orvane\\VelaShared\\VelaTransfer.dll - -", rows[10]);
}

}  // namespace
}  // namespace registry
