#ifndef REGISTRY_DOCUMENT_REGISTRY_DOCUMENT_H_
#define REGISTRY_DOCUMENT_REGISTRY_DOCUMENT_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "registry_document/registry_root_keys.h"

namespace tinyxml2 {
class XMLElement;
}

namespace install {

// The placeholders of the registry document; "$intallpath$" lacks an "s".
inline constexpr char kRegistryInstallPathPlaceholder[] = "$intallpath$";
inline constexpr char kRegistrySetupVersionPlaceholder[] = "$setupversion$";
inline constexpr char kRegistryEstimatedSizePlaceholder[] = "$estimatedsize$";
// The uninstall entry's conventions: the day of the installation
// (yyyymmdd) and the setup version's first two numbers.
inline constexpr char kRegistryInstallDatePlaceholder[] = "$installdate$";
inline constexpr char kRegistryVersionMajorPlaceholder[] = "$versionmajor$";
inline constexpr char kRegistryVersionMinorPlaceholder[] = "$versionminor$";

// One value to write, already expanded. An empty name is the key's default
// value (the document's "@").
struct RegistryValueWrite {
  enum class Type { kString, kDword };
  std::wstring name;
  Type type = Type::kString;
  std::wstring text;    // kString
  uint32_t number = 0;  // kDword
};

// One key to open or create, with its values in document order.
struct RegistryKeyWrite {
  RegistryRoot root = RegistryRoot::kLocalMachine;
  std::wstring subkey;
  std::vector<RegistryValueWrite> values;
};

// A registry key by its root and its path below the root.
struct RegistryKeyName {
  RegistryRoot root = RegistryRoot::kLocalMachine;
  std::wstring subkey;
};

// The keys above |subkey| ("A\B\C" gives "A" and "A\B"), top first.
// Separators at its ends do not count.
std::vector<std::wstring> ParentKeys(std::wstring_view subkey);

// Whether |subkey| of |root| is one of |keys| or lies below one: whole key
// names, case ignored, separators at the ends not counted.
bool IsAtOrBelowAnyKey(RegistryRoot root, std::wstring_view subkey,
                       const std::vector<RegistryKeyWrite>& keys);

// What the placeholders stand for. |estimated_size_kib| is asked only when
// a DWord's data is exactly "$estimatedsize$".
struct RegistryExpansion {
  std::string install_path;  // UTF-8
  std::string setup_version;
  std::string install_date;  // yyyymmdd
  std::function<uint32_t()> estimated_size_kib;
};

// The writes a registry document ("Registry" root, "Key" and "Value"
// children) asks for, in document order. A Key whose root key is not in
// the name lists is skipped with its values, a Value of another type than
// "Str" or "DWord" is skipped; each skip is logged at ERROR and the rest
// goes on. A missing attribute is logged and read as empty. Placeholders:
// a Str's data gets every "$intallpath$", then every "$setupversion$",
// then every "$installdate$" replaced; a DWord is "$estimatedsize$",
// "$versionmajor$" or "$versionminor$" (the setup version's first or second
// number) or an unsigned decimal number read as far as its digits go (no
// digits: 0; too large: 0xFFFFFFFF).
std::vector<RegistryKeyWrite> PlanRegistryWrites(
    const tinyxml2::XMLElement* registry_root,
    const RegistryExpansion& expansion);

// |text| with every |from| replaced by |to|, left to right, replacements
// not scanned again.
std::string ReplaceAll(std::string_view text, std::string_view from,
                       std::string_view to);

// The decimal prefix of |text| as above.
uint32_t ParseDecimalDword(std::string_view text);

}  // namespace install

#endif  // REGISTRY_DOCUMENT_REGISTRY_DOCUMENT_H_
