#ifndef REPORT_MAC_READER_WIN_H_
#define REPORT_MAC_READER_WIN_H_

#include <string>
#include <vector>

#include "report/adapter_list.h"

namespace data_report {

// Finds the preferred network adapter's hardware address. Three methods in
// turn, the first that works wins: the adapter information of iphlpapi.dll
// (loaded at run time and released after each use), the output of
// "ipconfig /all", and NetBIOS adapter status. Filters A and B choose among
// the adapters found. One thread at a time.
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
