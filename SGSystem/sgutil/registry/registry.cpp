/*
 * Wraps platform registry keys so that error codes become exceptions naming the failed call, the
 * error number and mostly the key or value concerned. An object remembers compartment, key path
 * and flags; EnsureOpen opens m_key for the first operation that needs it, and the key stays open
 * until Close or a change of path. The typed readers answer false for an absent value or one of
 * another type, and the string, multi-string and binary ones share QueryTypedValue. Free functions
 * at the end copy a key tree between two roots without any CRegistry object.
 */
#include "sgutil/registry/registry.h"

#include <span>
#include <utility>

#include "platform/system/errors.h"
#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "sgutil/text/stringutil.h"

namespace sgutil {

namespace {

// Windows limits the names it enumerates into fixed buffers to 260
// characters and a terminator; the recursive copy uses such buffers, as
// the data it walks was written under that limit.
constexpr std::size_t kNameBufferLength = 261;
// Bytes of value data the recursive copy reads at first; larger data is read again into a buffer
// as large as the key's largest value.
constexpr std::size_t kDataBufferSize = 261;
// The buffer a value is first read into: texts, numbers and the short
// binary values settings hold fit it.
constexpr std::size_t kFirstQueryBytes = 512;

// "<text><error>\n\n<label> = <name>", the form of every registry failure.
std::u16string Describe(const char16_t* text, uint32_t error, const char16_t* label,
                        const std::u16string& name) {
  // With error 5, label Key and name Soft, the message ends in 5, an empty line and "Key = Soft".
  return text + UIntToWString(error, 10) + u"\n\n" + label + u" = " + name;
}

// Where the compartment's store lives, for the messages of failures that
// the store itself may cause (a damaged or unreadable file).
std::u16string StoreOf(int compartment) {
  const std::string folder = platform::RegistryDirectory(compartment);
  // An empty folder adds nothing at all, so the message does not end in a label without a value.
  return folder.empty() ? std::u16string() : u"\n\nStore folder = " + platform::FromUtf8(folder);
}

std::u16string Describe(const char16_t* text, uint32_t error) {
  return text + UIntToWString(error, 10);
}

// The access rights that open flags ask for.
uint32_t AccessOf(int flags) {
  // Each flag adds its own rights and none implies another: flags 6, write and create, give no
  // kKeyRead, and flags 0 ask for no rights.
  uint32_t access = 0;
  if (flags & kRegistryCreate) access |= platform::kKeyCreateSubKey | platform::kKeyCreateLink;
  if (flags & kRegistryRead) access |= platform::kKeyRead;
  if (flags & kRegistryWrite) access |= platform::kStandardRightsWrite | platform::kKeySetValue;
  return access;
}

std::vector<uint8_t> NumberBytes(uint32_t value) {
  // Lowest byte first, the order in which GetNumberValue puts the number together again:
  // 0x12345678 is stored as 78 56 34 12.
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// The UTF-16 units of value data (an odd last byte is ignored).
std::u16string UnitsOf(const std::vector<uint8_t>& data) {
  // Five bytes give 5 / 2 = 2 units, so the highest index read below is 3 and the loop stays
  // inside the data.
  std::u16string units(data.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return units;
}

// The terminator is part of the stored data: "AB" becomes the six bytes 41 00 42 00 00 00, and an
// empty text is two zero bytes.
std::vector<uint8_t> StringBytes(const std::u16string& text) {
  std::vector<uint8_t> data;
  data.reserve((text.size() + 1) * 2);
  for (char16_t unit : text) {
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
    data.push_back(static_cast<uint8_t>(unit >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

// The stored type is known after a successful query and after one whose
// buffer was too small; other failures happen before the value is looked at.
bool TypeReported(uint32_t error) {
  return error == platform::kErrorSuccess || error == platform::kErrorMoreData;
}

}  // namespace

CRegistry::CRegistry() = default;

// Only stores the arguments. A missing or refused key therefore shows up at the first operation,
// not here.
CRegistry::CRegistry(int compartment, const std::u16string& keyPath, int flags)
    : m_compartment(compartment), m_keyPath(keyPath), m_flags(flags) {}

CRegistry::~CRegistry() = default;

// Compartment, path and flags are kept, so the next operation opens the same key again through
// EnsureOpen. The result is kErrorSuccess in every case.
uint32_t CRegistry::Close() {
  m_key.Close();
  return platform::kErrorSuccess;
}

void CRegistry::SetKeyPath(const std::u16string& keyPath) {
  // An unchanged path keeps the open key and saves opening it again. The comparison is exact, so a
  // path that differs only in case closes the key.
  if (keyPath == m_keyPath) return;
  Close();
  m_keyPath = keyPath;
}

// Opens a key and makes it the object's current one. The arguments are not stored in
// m_compartment, m_keyPath or m_flags: later operations use this key while it is open, but after
// Close EnsureOpen goes back to the stored ones.
const platform::RegistryKey& CRegistry::Open(int compartment, const std::u16string& keyPath,
                                             int flags) {
  const platform::RegistryKey root = platform::RegistryKey::Root(compartment);
  const uint32_t access = AccessOf(flags);
  platform::RegistryKey key;
  // With the create flag a missing key is made on the way, so even a read through such an object
  // can leave a new key behind; without the flag a missing key ends in an exception.
  if (flags & kRegistryCreate) {
    if (const uint32_t error = root.Create(keyPath, access, key)) {
      SG_THROW_PLATFORM_FAILURE(
          CRegistryUnableToCreateException,
          Describe(u"The RegCreateKeyEx call in the Open method failed. Error Id = ", error, u"Key",
                   keyPath) +
              u"\n\nCompartment = " + GetCompartmentName(compartment) + StoreOf(compartment));
    }
  } else if (const uint32_t error = root.Open(keyPath, access, key)) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryUnableToOpenException,
        Describe(u"The RegOpenKeyEx call in the Open method failed. Error Id = ", error, u"Key",
                 keyPath) +
            u"\n\nCompartment = " + GetCompartmentName(compartment) + StoreOf(compartment));
  }
  // The new key replaces the old one only after it has opened, so a failed call leaves m_key as it
  // was.
  m_key = std::move(key);
  return m_key;
}

// The reads of one operation (opening the key, then asking it) look at the
// store once: a read burst each.
void CRegistry::EnsureOpen() {
  if (m_key.IsNull()) Open(m_compartment, m_keyPath, m_flags);
}

// Asks for read access only and creates nothing. Every error counts as "no", so a key that exists
// but may not be read also answers false.
bool CRegistry::KeyExists(int compartment, const std::u16string& keyPath) {
  platform::RegistryKey key;
  return platform::RegistryKey::Root(compartment).Open(keyPath, platform::kKeyRead, key) ==
         platform::kErrorSuccess;
}

std::u16string CRegistry::GetCompartmentName(int compartment) {
  switch (compartment) {
    case kRegistryMachine:
      return u"Machine";
    case kRegistryUser:
      return u"User";
    default:
      // An unknown number still gets a text, because Open calls this while it builds a failure
      // message.
      return u"?";
  }
}

std::u16string CRegistry::GetParentKeyPath(const std::u16string& keyPath) {
  // "A\B\C" gives "A\B"; a path without a backslash has no parent here and gives an empty string.
  const std::size_t slash = keyPath.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : keyPath.substr(0, slash);
}

void CRegistry::DeleteRegistryRecursive(const platform::RegistryKey& root,
                                        const std::u16string& subKey) {
  {
    // Opening with full access first makes a missing or refused sub-key fail as
    // CRegistryUnableToOpenException before anything is deleted. The inner scope lets go of this
    // key again, so that none of our own keys points into the tree when DeleteTree runs.
    platform::RegistryKey key;
    if (const uint32_t error = root.Open(subKey, platform::kKeyAllAccess, key)) {
      SG_THROW_PLATFORM_FAILURE(
          CRegistryUnableToOpenException,
          Describe(u"The RegOpenKeyEx call in the DeleteRegistryRecursive method failed. "
                   u"Error Id = ",
                   error, u"subKey", subKey));
    }
  }
  // The whole tree as one change of the store: a tree of many keys (a
  // page's saved layout) costs one line of its journal, not one a key, and
  // no reader sees it half gone.
  if (const uint32_t error = root.DeleteTree(subKey)) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryLogicException,
        Describe(u"The RegDeleteKey call in the DeleteRegistryRecursive method failed. "
                 u"Error Id = ",
                 error, u"subKey", subKey));
  }
}

bool CRegistry::SubKeyExists(const std::u16string& subKeyPath) {
  const platform::RegistryReadBurst reads(m_compartment);
  // Without this test EnsureOpen would create the missing key when the create flag is set, or
  // throw when it is not, just to answer a question. A key that is already open skips the test.
  if (m_key.IsNull() && !KeyExists(m_compartment, m_keyPath)) return false;
  EnsureOpen();
  platform::RegistryKey subKey;
  return m_key.Open(subKeyPath, platform::kKeyRead, subKey) == platform::kErrorSuccess;
}

bool CRegistry::ValueExists(const std::u16string& valueName) {
  const platform::RegistryReadBurst reads(m_compartment);
  // The same guard as in SubKeyExists: asking for a value neither creates the key nor fails
  // because it is missing.
  if (m_key.IsNull() && !KeyExists(m_compartment, m_keyPath)) return false;
  EnsureOpen();
  // Names are compared exactly, but no two of a key differ only in case:
  // the value the case-blind lookup finds is the only one that may match.
  std::u16string storedName;
  if (m_key.QueryValueName(valueName, storedName) != platform::kErrorSuccess) return false;
  // With "Width" stored, asking for "width" finds it above, but the exact comparison answers
  // false.
  return storedName == valueName;
}

void CRegistry::DeleteValue(const std::u16string& valueName) {
  EnsureOpen();
  // File-not-found is not set apart here as it is in the getters, so deleting an absent value
  // throws. CProfile::Delete asks ValueExists first for that reason.
  if (const uint32_t error = m_key.DeleteValue(valueName)) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryLogicException,
        Describe(u"The RegDeleteValue call in the DeleteValue method failed. Error Id = ", error,
                 u"valueName", valueName));
  }
}

void CRegistry::DeleteRegistryRecursive(const std::u16string& subKeyPath) {
  // The path is relative to this object's own key, which stays open and is passed as the root of
  // the deletion.
  EnsureOpen();
  DeleteRegistryRecursive(m_key, subKeyPath);
}

bool CRegistry::GetNumberValue(const std::u16string& valueName, uint32_t& value) {
  const platform::RegistryReadBurst reads(m_compartment);
  EnsureOpen();
  uint8_t data[4] = {};
  uint32_t type = 0;
  uint32_t size = 0;
  const uint32_t error = m_key.QueryValue(valueName, type, data, size);
  if (error == platform::kErrorFileNotFound) return false;
  // The type has to be tested before the error. A long text under this name does not fit the four
  // bytes and reports kErrorMoreData, yet it must answer false as a value of another type and not
  // throw.
  if (TypeReported(error) && type != platform::kRegDword) return false;
  if (error) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryLogicException,
        Describe(u"The RegQueryValueEx call in the GetNumberValue method failed. Error Id = ",
                 error, u"valueName", valueName));
  }
  // Lowest byte first: 78 56 34 12 gives 0x12345678. The last byte is cast before the shift
  // because 0x80 or more would otherwise reach the sign bit of an int. This is the only write to
  // value, so a false answer leaves the caller's number alone.
  value = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  return true;
}

void CRegistry::SetNumberValue(const std::u16string& valueName, uint32_t value) {
  EnsureOpen();
  if (const uint32_t error = m_key.SetValue(valueName, platform::kRegDword, NumberBytes(value))) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryLogicException,
        Describe(u"The RegSetValueEx call in the SetNumberValue method failed.  Error Id = ", error,
                 u"valueName", valueName));
  }
}

// Common reader for types of variable length. On true, data holds exactly the stored bytes; on
// false or an exception it holds leftovers of the query buffer, so the callers pass a local vector
// and hand its content on only after success. The method name serves only the failure messages.
bool CRegistry::QueryTypedValue(const std::u16string& valueName, uint32_t expectedType,
                                const char16_t* method, std::vector<uint8_t>& data) {
  const platform::RegistryReadBurst reads(m_compartment);
  EnsureOpen();
  // One look at the store for a value that fits the first buffer, as most
  // do; a larger one is asked for again at the size the store gave, which
  // another process may have grown meanwhile.
  data.resize(kFirstQueryBytes);
  uint32_t type = 0;
  uint32_t size = 0;
  uint32_t error = m_key.QueryValue(valueName, type, data, size);
  // A value of 2000 bytes fails at 512 and reports its size, and the second query at 2000
  // succeeds. If it has grown to 3000 by then, the loop goes round again, at most three times; a
  // value still too large after that ends in the exception below. Requiring size to exceed the
  // buffer prevents repeating a query with no more room than before.
  for (int again = 0; error == platform::kErrorMoreData && size > data.size() && again < 3;
       ++again) {
    data.resize(size);
    error = m_key.QueryValue(valueName, type, data, size);
  }
  if (error == platform::kErrorFileNotFound) return false;
  // As in GetNumberValue, another type is answered with false even when its data did not fit.
  if (TypeReported(error) && type != expectedType) return false;
  const std::u16string call = std::u16string(u"The RegQueryValueEx call in the ") + method;
  if (error == platform::kErrorMoreData) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryLogicException,
        Describe((call + u" method failed because the buffer passed in was too small.  "
                         u"Error Id = ")
                     .c_str(),
                 error, u"valueName", valueName));
  }
  if (error) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryLogicException,
        Describe((call + u" method failed.  Error Id = ").c_str(), error, u"valueName", valueName));
  }
  // Cuts the buffer to what was stored: a text of 6 bytes was read into 512, and without this the
  // other 506 would be returned as data.
  data.resize(size);
  return true;
}

bool CRegistry::GetStringValue(const std::u16string& valueName, std::u16string& value) {
  std::vector<uint8_t> data;
  if (!QueryTypedValue(valueName, platform::kRegSz, u"GetStringValue", data)) return false;
  const std::u16string units = UnitsOf(data);
  // Everything from the first NUL on is dropped. Data without a NUL is kept whole, since find then
  // gives npos and substr takes all units.
  value = units.substr(0, units.find(u'\0'));
  return true;
}

void CRegistry::SetStringValue(const std::u16string& valueName, const std::u16string& value) {
  EnsureOpen();
  if (const uint32_t error = m_key.SetValue(valueName, platform::kRegSz, StringBytes(value))) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryLogicException,
        Describe(u"The RegSetValueEx call in the SetStringValue method failed.  Error Id = ", error,
                 u"valueName", valueName));
  }
}

// Adds the entries behind those already in values, so a caller who wants only this list passes an
// empty vector.
bool CRegistry::GetStringValue(const std::u16string& valueName,
                               std::vector<std::u16string>& values) {
  std::vector<uint8_t> data;
  if (!QueryTypedValue(valueName, platform::kRegMultiSz, u"GetStringValue", data)) return false;
  // Every character but the last: a NUL ends an entry (an empty one too);
  // the last character is the list's own terminator.
  const std::u16string units = UnitsOf(data);
  std::u16string entry;
  // Writing i + 1 < size instead of i < size - 1 keeps empty data from wrapping below zero. For A,
  // NUL, B, NUL, NUL the loop sees the first four units and adds "A" and "B"; the fifth unit is
  // never looked at.
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    if (units[i] != u'\0') {
      entry += units[i];
    } else {
      values.push_back(std::move(entry));
      // A moved-from string has unspecified content, so it must be emptied before the next entry
      // is collected in it.
      entry.clear();
    }
  }
  return true;
}

bool CRegistry::GetBinaryValue(const std::u16string& valueName, std::vector<uint8_t>& value) {
  // Read into a local vector so that value changes only on success. A stored value without any
  // bytes is a success too and gives an empty vector.
  std::vector<uint8_t> data;
  if (!QueryTypedValue(valueName, platform::kRegBinary, u"GetBinaryValue", data)) return false;
  value = std::move(data);
  return true;
}

void CRegistry::SetBinaryValue(const std::u16string& valueName, const std::vector<uint8_t>& value) {
  EnsureOpen();
  if (const uint32_t error = m_key.SetValue(valueName, platform::kRegBinary, value)) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryLogicException,
        Describe(u"The RegSetValueEx call in the SetBinaryValue method failed.  Error Id = ", error,
                 u"valueName", valueName));
  }
}

// Size in bytes for a value of any type: "AB" written by SetStringValue counts 6, its terminator
// included. Since an absent value gives 0 as well, 0 alone does not tell it from an empty one.
uint32_t CRegistry::GetValueSize(const std::u16string& valueName) {
  EnsureOpen();
  uint32_t type = 0;
  uint32_t size = 0;
  const uint32_t error = m_key.QueryValue(valueName, type, size);
  if (error == platform::kErrorFileNotFound) return 0;
  if (error) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryLogicException,
        Describe(u"The RegQueryValueEx call in the GetValueSize method failed.  Error Id = ", error,
                 u"valueName", valueName));
  }
  return size;
}

namespace {

// One query fills all counts and lengths, and each caller picks the field it needs. The text
// passed in opens the failure message and names the calling method.
platform::RegistryKeyInfo QueryInfo(const platform::RegistryKey& key, const char16_t* text) {
  platform::RegistryKeyInfo info;
  if (const uint32_t error = key.QueryInfo(info)) {
    SG_THROW_PLATFORM_FAILURE(CRegistryLogicException, Describe(text, error));
  }
  return info;
}

}  // namespace

uint32_t CRegistry::GetNumberOfSubKeys() {
  const platform::RegistryReadBurst reads(m_compartment);
  EnsureOpen();
  return QueryInfo(
             m_key,
             u"The RegQueryInfoKey call in the GetNumberOfSubKeys method failed.  Error Id = ")
      .subKeyCount;
}

uint32_t CRegistry::GetNumberOfValues() {
  const platform::RegistryReadBurst reads(m_compartment);
  EnsureOpen();
  return QueryInfo(m_key,
                   u"The RegQueryInfoKey call in the GetNumberOfValues method failed.  Error Id = ")
      .valueCount;
}

uint32_t CRegistry::GetLongestSubKeyLength() {
  // No read burst of its own is opened here; GetSubKeyAtPosition, which calls this for a long
  // name, already holds one.
  EnsureOpen();
  return QueryInfo(m_key,
                   u"The RegQueryInfoKey call in the GetLongestSubKeyLength method failed.  "
                   u"Error Id = ")
      .maxSubKeyNameLength;
}

uint32_t CRegistry::GetLongestValueNameLength() {
  EnsureOpen();
  return QueryInfo(m_key,
                   u"The RegQueryInfoKey call in the GetLongestValueNameLength method failed.  "
                   u"Error Id = ")
      .maxValueNameLength;
}

// The names at a position are read into a buffer that holds every usual
// name; only a longer one costs a look at the key's longest, which walks
// all its names, so that enumerating a key takes time linear in its size.
std::u16string CRegistry::GetSubKeyAtPosition(int index) {
  const platform::RegistryReadBurst reads(m_compartment);
  EnsureOpen();
  std::u16string name;
  // A negative index becomes a very large position: -1 turns into 4294967295, which is past the
  // end of the key.
  uint32_t error = m_key.EnumSubKey(static_cast<uint32_t>(index), kNameBufferLength, name);
  if (error == platform::kErrorMoreData) {
    // A longest name of 300 gives room for 2 * 300 + 2 = 602. Widening to size_t before doubling
    // keeps the product from wrapping at 32 bits.
    error = m_key.EnumSubKey(static_cast<uint32_t>(index),
                             2 * std::size_t{GetLongestSubKeyLength()} + 2, name);
  }
  // kErrorNoMoreItems is not set apart, so a position past the end throws; callers keep the index
  // below GetNumberOfSubKeys.
  if (error) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryLogicException,
        Describe(u"The RegEnumKeyEx call in the GetSubKeyAtPosition method failed. Error Id = ",
                 error));
  }
  return name;
}

std::u16string CRegistry::GetValueNameAtPosition(int index) {
  const platform::RegistryReadBurst reads(m_compartment);
  EnsureOpen();
  std::u16string name;
  // EnumValue reports type and size along with the name. Neither is used here, and no value data
  // is asked for.
  uint32_t type = 0;
  uint32_t size = 0;
  uint32_t error =
      m_key.EnumValue(static_cast<uint32_t>(index), kNameBufferLength, name, type, size);
  if (error == platform::kErrorMoreData) {
    // Second try with room taken from the longest value name, by the same formula as in
    // GetSubKeyAtPosition.
    error = m_key.EnumValue(static_cast<uint32_t>(index),
                            2 * std::size_t{GetLongestValueNameLength()} + 2, name, type, size);
  }
  if (error) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryLogicException,
        Describe(u"The RegEnumValue call in the GetValueNameAtPosition method failed. "
                 u"Error Id = ",
                 error));
  }
  return name;
}

bool CRegistry::GetStringValueAtPosition(int index, std::u16string& value) {
  // This burst spans both steps, finding the name and then reading the value by that name; the
  // bursts opened by the two methods lie inside it.
  const platform::RegistryReadBurst reads(m_compartment);
  return GetStringValue(GetValueNameAtPosition(index), value);
}

bool CRegistry::GetStringValueAtPosition(int index, std::vector<std::u16string>& values) {
  const platform::RegistryReadBurst reads(m_compartment);
  return GetStringValue(GetValueNameAtPosition(index), values);
}

// Copies the values of a key first and then each sub-key by calling itself. The source must exist,
// while the destination is created. The result is a merge: values of the same name are
// overwritten, and nothing else in the destination is removed. An exception half way leaves in
// place what has been copied so far.
void CopyRegistryRecursive(const platform::RegistryKey& sourceRoot,
                           const std::u16string& sourceSubKey,
                           const platform::RegistryKey& destinationRoot,
                           const std::u16string& destinationSubKey) {
  platform::RegistryKey source;
  if (const uint32_t error = sourceRoot.Open(sourceSubKey, platform::kKeyRead, source)) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryUnableToOpenException,
        Describe(u"The RegOpenKeyEx call in the CopyRegistryRecursive method failed. "
                 u"Error Id = ",
                 error, u"sourceSubKey", sourceSubKey));
  }
  platform::RegistryKey destination;
  if (const uint32_t error =
          destinationRoot.Create(destinationSubKey, platform::kKeyAllAccess, destination)) {
    SG_THROW_PLATFORM_FAILURE(
        CRegistryUnableToCreateException,
        Describe(u"The RegCreateKeyEx call in the CopyRegistryRecursive function failed. "
                 u"Error Id = ",
                 error, u"destSubKey", destinationSubKey));
  }

  std::vector<uint8_t> data(kDataBufferSize);
  std::u16string name;
  // The count is not asked for beforehand; the loop runs until the source reports
  // kErrorNoMoreItems.
  for (uint32_t index = 0;; ++index) {
    uint32_t type = 0;
    uint32_t size = 0;
    uint32_t error = source.EnumValue(index, kNameBufferLength, name, type,
                                      std::span(data.data(), kDataBufferSize), size);
    if (error == platform::kErrorNoMoreItems) break;
    // Declared inside the loop so that it starts empty for each value. Whether it is still empty
    // later tells which buffer holds the data.
    std::vector<uint8_t> large;
    if (error == platform::kErrorMoreData) {
      // A name or data larger than the fixed buffers: read this position
      // again into buffers as large as the key's largest.
      platform::RegistryKeyInfo info;
      // The result goes into the same error variable, so a failure of this query or of the second
      // read ends in the one throw below.
      error = source.QueryInfo(info);
      if (!error) {
        large.resize(info.maxValueDataSize);
        // The extra character is for the terminator: a longest name of 300 is read with room for
        // 301.
        error = source.EnumValue(index, std::size_t{info.maxValueNameLength} + 1, name, type, large,
                                 size);
      }
    }
    if (error) {
      SG_THROW_PLATFORM_FAILURE(
          CRegistryLogicException,
          Describe(u"The RegEnumValue call in the CopyRegistryRecursive function failed. "
                   u"Error Id = ",
                   error, u"sourceSubKey", sourceSubKey));
    }
    // If only a long name forced the second read and no value of the key has data, large stays
    // empty as well; size is then 0 and the span over data is just as empty.
    const std::span<const uint8_t> bytes = large.empty()
                                               ? std::span<const uint8_t>(data.data(), size)
                                               : std::span<const uint8_t>(large.data(), size);
    // Type and bytes go over as they are, without decoding, so types that CRegistry has no typed
    // reader for are copied too.
    if (const uint32_t setError = destination.SetValue(name, type, bytes)) {
      SG_THROW_PLATFORM_FAILURE(
          CRegistryLogicException,
          Describe(u"The RegSetValueEx call in the CopyRegistryRecursive function failed.  "
                   u"Error Id = ",
                   setError, u"acValueName", name));
    }
  }

  for (uint32_t index = 0;; ++index) {
    const uint32_t error = source.EnumSubKey(index, kNameBufferLength, name);
    if (error == platform::kErrorNoMoreItems) break;
    if (error) {
      SG_THROW_PLATFORM_FAILURE(
          CRegistryLogicException,
          Describe(u"The RegEnumKeyEx call in the CopyRegistryRecursive function failed. "
                   u"Error Id = ",
                   error, u"sourceSubKey", sourceSubKey));
    }
    // Both keys of this level stay open as the roots of the next one. The recursive call has its
    // own name and data buffers, so the index and name of this loop are not disturbed.
    CopyRegistryRecursive(source, name, destination, name);
  }
}

void CopyRegistryRecursive(int sourceCompartment, const std::u16string& sourceSubKey,
                           int destinationCompartment, const std::u16string& destinationSubKey) {
  // The two root keys are temporaries that live until this call returns, so the references stay
  // valid through the whole recursion.
  CopyRegistryRecursive(platform::RegistryKey::Root(sourceCompartment), sourceSubKey,
                        platform::RegistryKey::Root(destinationCompartment), destinationSubKey);
}

}  // namespace sgutil
