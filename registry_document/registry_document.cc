/*
 * Turns a registry document into plain key and value writes with their placeholders expanded, and
 * supplies the string and key-path helpers that planning and its callers use. PlanRegistryWrites
 * walks the root's Key children in order and resolves each rootkey name with FindRegistryRoot. It
 * hands each Value child to PlanValue, which fills one RegistryValueWrite or rejects it. Nothing
 * here touches the registry. ParentKeys and IsAtOrBelowAnyKey trim backslashes at the ends of a
 * path before working with it.
 */
#include "registry_document/registry_document.h"

#include <cstring>

#include "base/case_conversion.h"
#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "tinyxml2.h"

namespace install {
namespace {

constexpr char kKeyElement[] = "Key";
constexpr char kValueElement[] = "Value";
constexpr char kDefaultValueName[] = "@";
constexpr char kStringType[] = "Str";
constexpr char kDwordType[] = "DWord";

// Only backslashes at the ends are removed; for example, "\A\B\" becomes "A\B". Doubled separators
// inside the path stay.
std::wstring_view TrimSeparators(std::wstring_view subkey) {
  while (!subkey.empty() && subkey.front() == L'\\') subkey.remove_prefix(1);
  while (!subkey.empty() && subkey.back() == L'\\') subkey.remove_suffix(1);
  return subkey;
}

// The attribute's text; a missing one is logged and read as empty.
std::string Attribute(const tinyxml2::XMLElement* element, const char* name) {
  // tinyxml2 returns null for a missing attribute, which is why the empty fallback is needed.
  const char* value = element->Attribute(name);
  if (!value) {
    LOG(ERROR) << "registry document: a " << element->Name()
               << " element has no \"" << name << "\" attribute";
    return {};
  }
  return value;
}

// The |index|-th dot-separated number of |version| (0 when it has none).
uint32_t VersionNumber(std::string_view version, size_t index) {
  // Each pass drops everything up to and including one dot. For "52.32.0.7246.0" with index 1 this
  // leaves "32.0.7246.0", and ParseDecimalDword stops at the next dot, giving 32.
  for (size_t i = 0; i < index; ++i) {
    const size_t dot = version.find('.');
    if (dot == std::string_view::npos) return 0;
    version.remove_prefix(dot + 1);
  }
  return ParseDecimalDword(version);
}

bool PlanValue(const tinyxml2::XMLElement* element,
               const RegistryExpansion& expansion, RegistryValueWrite* value) {
  const std::string name = Attribute(element, "name");
  const std::string type = Attribute(element, "type");
  const std::string data = Attribute(element, "data");
  value->name = name == kDefaultValueName ? std::wstring() : base::UTF8ToWide(name);
  if (type == kStringType) {
    value->type = RegistryValueWrite::Type::kString;
    // The replacements are nested, so the install path is substituted first. A "$setupversion$" or
    // "$installdate$" inside the substituted path would then be replaced too.
    value->text = base::UTF8ToWide(ReplaceAll(
        ReplaceAll(ReplaceAll(data, kRegistryInstallPathPlaceholder,
                              expansion.install_path),
                   kRegistrySetupVersionPlaceholder, expansion.setup_version),
        kRegistryInstallDatePlaceholder, expansion.install_date));
    return true;
  }
  if (type == kDwordType) {
    value->type = RegistryValueWrite::Type::kDword;
    // The data must equal a placeholder exactly. Anything else is parsed as a number, so
    // "$setupversion$" as a DWord gives 0, and the size callback runs only in this branch.
    if (data == kRegistryEstimatedSizePlaceholder) {
      value->number = expansion.estimated_size_kib();
    } else if (data == kRegistryVersionMajorPlaceholder) {
      value->number = VersionNumber(expansion.setup_version, 0);
    } else if (data == kRegistryVersionMinorPlaceholder) {
      value->number = VersionNumber(expansion.setup_version, 1);
    } else {
      value->number = ParseDecimalDword(data);
    }
    return true;
  }
  DCHECK(false);
  LOG(ERROR) << "registry document: value \"" << name << "\" has the unknown type \""
             << type << "\", skipped";
  // Returning false keeps the value out of its key; the key itself is still planned.
  return false;
}

}  // namespace

std::vector<RegistryKeyWrite> PlanRegistryWrites(
    const tinyxml2::XMLElement* registry_root,
    const RegistryExpansion& expansion) {
  std::vector<RegistryKeyWrite> keys;
  // A null root, such as a document that failed to parse, yields no writes.
  if (!registry_root) return keys;
  for (const auto* key = registry_root->FirstChildElement(kKeyElement); key;
       key = key->NextSiblingElement(kKeyElement)) {
    const std::string root_name = Attribute(key, "rootkey");
    const std::string subkey = Attribute(key, "subkey");
    const std::optional<RegistryRoot> root = FindRegistryRoot(root_name);
    if (!root) {
      DCHECK(false);
      LOG(ERROR) << "registry document: unknown root key \"" << root_name
                 << "\" of \"" << subkey << "\", key skipped";
      continue;
    }
    RegistryKeyWrite write;
    write.root = *root;
    write.subkey = base::UTF8ToWide(subkey);
    for (const auto* value = key->FirstChildElement(kValueElement); value;
         value = value->NextSiblingElement(kValueElement)) {
      RegistryValueWrite planned;
      if (PlanValue(value, expansion, &planned))
        write.values.push_back(std::move(planned));
    }
    // A key is kept even when all its values were skipped, with an empty value list.
    keys.push_back(std::move(write));
  }
  return keys;
}

std::string ReplaceAll(std::string_view text, std::string_view from,
                       std::string_view to) {
  std::string result;
  size_t start = 0;
  // An empty |from| never matches, so the text comes back unchanged instead of the loop never
  // ending. The search resumes in |text| after the match, never in |result|, so inserted text is
  // not rescanned: replacing "$" with "$x" in "$$" gives "$x$x".
  for (size_t found; !from.empty() &&
                     (found = text.find(from, start)) != std::string_view::npos;
       start = found + from.size()) {
    result.append(text.substr(start, found - start));
    result.append(to);
  }
  result.append(text.substr(start));
  return result;
}

uint32_t ParseDecimalDword(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  uint64_t number = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10 + static_cast<uint64_t>(text[i] - '0');
    // The check after each digit keeps the 64-bit accumulator below 0xFFFFFFFF * 10 + 10, so it
    // cannot overflow.
    if (number > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(number);
}

std::vector<std::wstring> ParentKeys(std::wstring_view subkey) {
  subkey = TrimSeparators(subkey);
  std::vector<std::wstring> parents;
  // Each inner separator ends one parent: "A\B\C" yields "A" and then "A\B". The key itself is
  // never added.
  for (size_t at = subkey.find(L'\\'); at != std::wstring_view::npos;
       at = subkey.find(L'\\', at + 1)) {
    parents.emplace_back(subkey.substr(0, at));
  }
  return parents;
}

bool IsAtOrBelowAnyKey(RegistryRoot root, std::wstring_view subkey,
                       const std::vector<RegistryKeyWrite>& keys) {
  // Both paths are trimmed and lowercased, so case and separators at the ends never decide a
  // match.
  const std::wstring path = base::WideToLower(std::wstring(TrimSeparators(subkey)));
  for (const RegistryKeyWrite& key : keys) {
    if (key.root != root) continue;
    const std::wstring container =
        base::WideToLower(std::wstring(TrimSeparators(key.subkey)));
    // The prefix must end exactly at a separator or at the end of the path, so "Vela.Skin2" is not
    // counted as lying below "Vela.Skin".
    if (path.compare(0, container.size(), container) == 0 &&
        (path.size() == container.size() || path[container.size()] == L'\\')) {
      return true;
    }
  }
  return false;
}

}  // namespace install
