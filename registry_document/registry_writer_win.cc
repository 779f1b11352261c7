#include "registry_document/registry_writer_win.h"

#include "base/logging.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_root_keys_win.h"

namespace install {

void ApplyRegistryWrites(const std::vector<RegistryKeyWrite>& keys,
                         REGSAM access) {
  for (const RegistryKeyWrite& write : keys) {
    base::RegKey key;
    const LONG opened =
        key.Create(RegistryRootHandle(write.root), write.subkey, access);
    if (opened != ERROR_SUCCESS) {
      LOG(ERROR) << "open reg key: " << base::WideToUTF8(write.subkey)
                 << " failed, ErrorID = " << opened;
      continue;
    }
    for (const RegistryValueWrite& value : write.values) {
      const LONG written =
          value.type == RegistryValueWrite::Type::kString
              ? key.WriteString(value.name, value.text)
              : key.WriteDword(value.name, value.number);
      if (written != ERROR_SUCCESS) {
        LOG(ERROR) << "write reg value: " << base::WideToUTF8(write.subkey)
                   << "\\" << base::WideToUTF8(value.name)
                   << " failed, ErrorID = " << written;
      }
    }
  }
}

}  // namespace install
