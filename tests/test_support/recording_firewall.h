#ifndef TESTS_TEST_SUPPORT_RECORDING_FIREWALL_H_
#define TESTS_TEST_SUPPORT_RECORDING_FIREWALL_H_

#include <string>
#include <vector>

#include "util/firewall/firewall_policy.h"

namespace test {

// A firewall policy that only lists the calls made to it, in order, as
// "authorize <path> <name>" and "remove <path> <name>": Wine's firewall
// objects accept every call and keep nothing, so a test reads what a task
// asked for here.
class RecordingFirewall : public firewall::FirewallPolicy {
 public:
  void AuthorizeApplication(const std::wstring& image_path,
                            const std::wstring& name) override {
    calls.push_back(L"authorize " + image_path + L" " + name);
  }
  void RemoveApplication(const std::wstring& image_path,
                         const std::wstring& name) override {
    calls.push_back(L"remove " + image_path + L" " + name);
  }

  std::vector<std::wstring> calls;
};

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_RECORDING_FIREWALL_H_
