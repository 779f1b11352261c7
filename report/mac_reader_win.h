#ifndef REPORT_MAC_READER_WIN_H_
#define REPORT_MAC_READER_WIN_H_

#include <string>
#include <vector>

#include "report/adapter_list.h"

namespace data_report {

// Finds the preferred network adapter's hardware address. Three methods in
// turn, the first that works wins: the adapter information of iphlpapi.dll,
// the output of "ipconfig /all", and NetBIOS adapter status (netapi32.dll).
// Both libraries come from the system folder, loaded for each use and
// released after it; a method whose library is missing does not work
// (logged). Filters A and B choose among the adapters found. One thread at
// a time.
class CMACReaderEx {
 public:
  CMACReaderEx();
  virtual ~CMACReaderEx();
  CMACReaderEx(const CMACReaderEx&) = delete;
  CMACReaderEx& operator=(const CMACReaderEx&) = delete;

  // 16 hexadecimal digits of the preferred adapter's address (a single
  // space when none was found) and its description.
  std::string ReadPreferredAdapterAddress(std::string* description);

  // The three methods; each starts from an empty list and reports whether
  // it worked. Virtual so a test can stand in for a machine without them.
  virtual bool ReadByAdapterInfo();
  virtual bool ReadByIpconfig();
  virtual bool ReadByNetBios();
  const std::vector<AdapterEntry>& adapters() const { return adapters_; }

 protected:
  std::vector<AdapterEntry> adapters_;
};

}  // namespace data_report

#endif  // REPORT_MAC_READER_WIN_H_
