/*
 * Registry access around one root key and at most one open key, held in a sys::RegKey. Opening a
 * key replaces whatever was open, and every value read and write goes to that current key. With no
 * key open, ValueExists is false, ReadString returns empty and WriteString raises. A read fault
 * other than a missing value, and any failed write, raises RegistryFailure.
 */
#include "win/Registry.h"

#include "sys/RegistryValue.h"

namespace kelp {

TRegistry::TRegistry(HKEY root, REGSAM access) : root_(root), access_(access) {}
TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY root) {
    // Closing first keeps the open key from belonging to a root other than root_.
    CloseKey();
    root_ = root;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    // The old key is closed before trying, so a failed open leaves no key open.
    CloseKey();
    if (!canCreate) {
        current_ = sys::OpenRegKey(root_, key, access_);
        return current_.Valid();
    }
    sys::RegKey created;
    // RegCreateKeyExA opens the key if it exists or creates it. The handle goes to a local first,
    // so current_ stays empty on failure.
    if (::RegCreateKeyExA(root_, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr, created.Out(),
                          nullptr) != ERROR_SUCCESS)
        return false;
    current_ = std::move(created);
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    // Always KEY_READ, whatever access_ was given; the assignment replaces any key already open.
    current_ = sys::OpenRegKey(root_, key, KEY_READ);
    return current_.Valid();
}

void TRegistry::CloseKey() { current_.Reset(); }

// Independent of the current key: a temporary read-only handle is opened and dropped at once.
bool TRegistry::KeyExists(const std::string& key) { return sys::OpenRegKey(root_, key, KEY_READ).Valid(); }

bool TRegistry::ValueExists(const std::string& name) const {
    // Null type and data pointers make this a pure existence query on the current key.
    return current_ &&
           ::RegQueryValueExA(current_.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::string TRegistry::ReadString(const std::string& name) const {
    if (!current_) return {};
    sys::RegString value = sys::ReadRegString(current_.Get(), name);
    switch (value.Status) {
    case sys::RegValueStatus::Found: return std::move(value.Text);
    case sys::RegValueStatus::Missing: return {};
    case sys::RegValueStatus::NotString: throw RegistryFailure("Invalid data type for '" + name + "'");
    // An unreadable value falls out of the switch to the generic failure below.
    case sys::RegValueStatus::Unreadable: break;
    }
    throw RegistryFailure("Failed to get data for '" + name + "'");
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    // An empty name writes through a null name, which is the key's default value. The size counts
    // the terminating NUL as REG_SZ data includes it.
    if (!current_ || ::RegSetValueExA(current_.Get(), name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(value.c_str()),
                                      static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
        throw RegistryFailure("Failed to set data for '" + name + "'");
}

}  // namespace kelp
