#ifndef SEVENZ_FILE_VERSION_H_
#define SEVENZ_FILE_VERSION_H_

#include <cstdint>
#include <string>

namespace _7z {

// The fixed file version of an executable or library: four 16-bit numbers,
// most significant first.
struct FileVersion {
  uint32_t most_significant = 0;
  uint32_t least_significant = 0;

  // "a.b.c.d".
  std::string ToString() const;
  // Compared number by number.
  bool IsNewerThan(const FileVersion& other) const;
};

// The version from |path|'s version resource; 0.0.0.0 for a file without
// one or one that cannot be read.
FileVersion ReadFileVersion(const std::wstring& path);

}  // namespace _7z

#endif  // SEVENZ_FILE_VERSION_H_
