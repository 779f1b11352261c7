#ifndef SAMPLE_PRODUCT_COMMAND_LINE_H_
#define SAMPLE_PRODUCT_COMMAND_LINE_H_

namespace sample {

// The process's arguments as Windows splits them, without the program name.
class Arguments {
 public:
  Arguments();
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments();

  int size() const { return count_ > 0 ? count_ - 1 : 0; }
  const wchar_t* operator[](int index) const { return argv_[index + 1]; }

  // True when one argument is the switch |name| (see IsSwitch).
  bool HasSwitch(const wchar_t* name) const;

 private:
  wchar_t** argv_ = nullptr;
  int count_ = 0;
};

// True when |text| is "/" or "-" followed by |name|, ignoring case.
bool IsSwitch(const wchar_t* text, const wchar_t* name);

}  // namespace sample

#endif  // SAMPLE_PRODUCT_COMMAND_LINE_H_
