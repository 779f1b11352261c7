/*
 * Reads the machine's network adapters into `adapters_` by one of three methods and reports the
 * preferred adapter's address and description. `ReadPreferredAdapterAddress` tries them in order
 * and stops at the first that returns true: `GetAdaptersInfo` from iphlpapi.dll, the parsed output
 * of "ipconfig /all", then NetBIOS adapter status from netapi32.dll. Each method rebuilds the list
 * from empty; the first and third pass it through `DropVirtualAdapters` and
 * `DropWirelessAdapters`. `RunIpconfig` starts ipconfig hidden with its output piped back and
 * polls until the child exits or a ten-second deadline passes.
 */
#include "report/mac_reader_win.h"

#include <windows.h>
#include <iphlpapi.h>
#include <nb30.h>

#include <cstring>
#include <memory>

#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "base/system_library_win.h"

namespace data_report {

namespace {

constexpr DWORD kIpconfigTimeoutMs = 10000;
constexpr DWORD kIpconfigPollMs = 50;
// Buffer for the NetBIOS adapter status reply; only its first six bytes are used, as the hardware
// address.
constexpr size_t kAdapterStatusSize = 600;

// Runs "ipconfig /all" hidden and returns what it wrote to its output.
std::string RunIpconfig() {
  // Both pipe ends are created inheritable so the child can receive the write end, then the read
  // end is made non-inheritable so the child holds only the write end.
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, &inherit, 0)) {
    LOG(ERROR) << "CreatePipe failed, ErrorID = " << ::GetLastError();
    return std::string();
  }
  base::ScopedHandle reader(read_end);
  base::ScopedHandle writer(write_end);
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

  wchar_t system_dir[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(system_dir, MAX_PATH);
  // A zero result or one of `MAX_PATH` or more means the folder could not be read into the buffer;
  // the caller then gets empty output and parses no adapters.
  if (length == 0 || length >= MAX_PATH) return std::string();
  // The full path, so no program of that name elsewhere is run instead.
  std::wstring command = L"\"" + std::wstring(system_dir, length) +
                         L"\\ipconfig.exe\" /all";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_HIDE;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  startup.hStdInput = nullptr;
  PROCESS_INFORMATION process = {};
  // Handle inheritance is on so the child gets the write end as its output and error;
  // `command.data()` is passed because the call needs a writable command line.
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process)) {
    LOG(ERROR) << "run ipconfig failed, ErrorID = " << ::GetLastError();
    return std::string();
  }
  base::ScopedHandle process_handle(process.hProcess);
  base::ScopedHandle thread_handle(process.hThread);
  writer.Close();  // Only the child holds the writing end now.
  // Read while the child runs, never past the deadline: a child that hangs
  // must not hold the report for ever.
  std::string output;
  // Unsigned subtraction of tick counts stays correct across a wrap of the counter.
  const DWORD start = ::GetTickCount();
  for (;;) {
    // Exit is checked before draining, so output written just before the child ended is still read
    // in the same pass before the loop stops.
    const bool exited =
        ::WaitForSingleObject(process_handle.Get(), kIpconfigPollMs) ==
        WAIT_OBJECT_0;
    DWORD available = 0;
    // Reading only what the peek reports as available keeps `ReadFile` from blocking on an empty
    // pipe, so the deadline is always checked.
    while (::PeekNamedPipe(reader.Get(), nullptr, 0, nullptr, &available,
                           nullptr) &&
           available > 0) {
      char buffer[4096];
      DWORD read = 0;
      if (!::ReadFile(reader.Get(), buffer, sizeof(buffer), &read, nullptr) ||
          read == 0)
        break;
      output.append(buffer, read);
    }
    if (exited) break;
    if (::GetTickCount() - start >= kIpconfigTimeoutMs) {
      LOG(WARNING) << "ipconfig did not end in time; stopped";
      ::TerminateProcess(process_handle.Get(), 1);
      break;
    }
  }
  return output;
}

}  // namespace

CMACReaderEx::CMACReaderEx() = default;
CMACReaderEx::~CMACReaderEx() = default;

bool CMACReaderEx::ReadByAdapterInfo() {
  adapters_.clear();
  const base::SystemLibrary library(L"iphlpapi.dll");
  auto* get_adapters_info = library.Find<decltype(::GetAdaptersInfo)>("GetAdaptersInfo");
  if (!get_adapters_info) return false;
  ULONG size = 0;
  // The first call only learns the needed size; any answer other than buffer overflow, including
  // none, makes this method fail.
  if (get_adapters_info(nullptr, &size) != ERROR_BUFFER_OVERFLOW) return false;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]());
  auto* info = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.get());
  const DWORD error = get_adapters_info(info, &size);
  if (error != ERROR_SUCCESS) {
    LOG(ERROR) << "GetAdaptersInfo failed, ErrorID = " << error;
    return false;
  }
  // One entry is made per IP address, so an adapter with two addresses appears twice with the same
  // hardware address; the address copy is clamped to the entry's size.
  for (const IP_ADAPTER_INFO* a = info; a; a = a->Next) {
    for (const IP_ADDR_STRING* ip = &a->IpAddressList; ip; ip = ip->Next) {
      AdapterEntry entry;
      std::memcpy(entry.address.data(), a->Address,
                  std::min<size_t>(a->AddressLength, entry.address.size()));
      entry.name = a->AdapterName;
      entry.description = a->Description;
      entry.ip_address = ip->IpAddress.String;
      entry.ip_mask = ip->IpMask.String;
      entry.type = a->Type;
      adapters_.push_back(std::move(entry));
    }
  }
  // Returns true even when nothing is left after filtering, and the caller then stops without
  // trying ipconfig or NetBIOS.
  if (!adapters_.empty()) {
    DropVirtualAdapters(&adapters_);
    DropWirelessAdapters(&adapters_);
  }
  return true;
}

bool CMACReaderEx::ReadByIpconfig() {
  // Unlike the other two methods, this one counts as working only when at least one adapter was
  // parsed.
  adapters_ = ParseIpconfigOutput(RunIpconfig());
  return !adapters_.empty();
}

bool CMACReaderEx::ReadByNetBios() {
  adapters_.clear();
  const base::SystemLibrary library(L"netapi32.dll");
  auto* netbios = library.Find<decltype(::Netbios)>("Netbios");
  if (!netbios) return false;
  LANA_ENUM lanas = {};
  NCB ncb = {};
  ncb.ncb_command = NCBENUM;
  ncb.ncb_buffer = reinterpret_cast<UCHAR*>(&lanas);
  ncb.ncb_length = sizeof(lanas);
  if (netbios(&ncb) != NRC_GOODRET) return false;
  // Each LANA number is reset and then asked for the status of the local adapter (call name "*"
  // padded with spaces); a failure at either step skips only that LANA.
  for (UCHAR i = 0; i < lanas.length; ++i) {
    ncb = {};
    ncb.ncb_command = NCBRESET;
    ncb.ncb_lana_num = lanas.lana[i];
    if (netbios(&ncb) != NRC_GOODRET) continue;
    uint8_t status[kAdapterStatusSize] = {};
    ncb = {};
    ncb.ncb_command = NCBASTAT;
    ncb.ncb_lana_num = lanas.lana[i];
    std::memset(ncb.ncb_callname, ' ', NCBNAMSZ);
    ncb.ncb_callname[0] = '*';
    ncb.ncb_buffer = status;
    ncb.ncb_length = sizeof(status);
    if (netbios(&ncb) != NRC_GOODRET) continue;
    AdapterEntry entry;
    std::memcpy(entry.address.data(), status, 6);
    adapters_.push_back(std::move(entry));
  }
  DropVirtualAdapters(&adapters_);
  DropWirelessAdapters(&adapters_);
  // True whenever enumeration succeeded, even if no adapter gave a status.
  return true;
}

std::string CMACReaderEx::ReadPreferredAdapterAddress(
    std::string* description) {
  // Short-circuit order sets the priority, and a method that works but finds nothing still ends
  // the search.
  const bool found = ReadByAdapterInfo() || ReadByIpconfig() || ReadByNetBios();
  if (!found || adapters_.empty()) {
    description->clear();
    return " ";
  }
  *description = adapters_.front().description;
  // The description comes from the first entry left after the chosen method.
  return AdapterAddressText(adapters_);
}

}  // namespace data_report
