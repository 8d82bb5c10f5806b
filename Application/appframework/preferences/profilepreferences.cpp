#include "appframework/preferences/profilepreferences.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <string_view>

#include "appframework/preferences/preferenceexceptions.h"
#include "appframework/preferences/preferencepaths.h"
#include "appframework/preferences/preferencesservice.h"
#include "appframework/preferences/product.h"
#include "platform/system/registry.h"
#include "sgutil/registry/registry.h"

namespace appframework::internal {

namespace {

constexpr uint8_t kProfileByteArrayType = 0;
constexpr uint8_t kProfileFloatType = 1;
constexpr uint8_t kProfileDoubleType = 2;

std::vector<uint8_t> ProfileEncode(uint8_t type, uint64_t bits, size_t size) {
  std::vector<uint8_t> data{type};
  for (size_t i = 0; i < size; ++i) data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  return data;
}

uint64_t ProfileDecodeBits(const std::vector<uint8_t>& data, size_t size) {
  uint64_t bits = 0;
  for (size_t i = 0; i < size; ++i) bits |= static_cast<uint64_t>(data[1 + i]) << (8 * i);
  return bits;
}

std::vector<uint8_t> EncodeFloat(float value) {
  return ProfileEncode(kProfileFloatType, std::bit_cast<uint32_t>(value), 4);
}
std::vector<uint8_t> EncodeDouble(double value) {
  return ProfileEncode(kProfileDoubleType, std::bit_cast<uint64_t>(value), 8);
}
std::vector<uint8_t> EncodeByteArray(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> data(bytes.size() + 1, kProfileByteArrayType);
  std::copy(bytes.begin(), bytes.end(), data.begin() + 1);
  return data;
}

// Values are taken only with the exact length of their type byte.
std::optional<float> DecodeFloat(const std::vector<uint8_t>& data) {
  if (data.size() != 5 || data[0] != kProfileFloatType) return std::nullopt;
  return std::bit_cast<float>(static_cast<uint32_t>(ProfileDecodeBits(data, 4)));
}
std::optional<double> DecodeDouble(const std::vector<uint8_t>& data) {
  if (data.size() != 9 || data[0] != kProfileDoubleType) return std::nullopt;
  return std::bit_cast<double>(ProfileDecodeBits(data, 8));
}
std::optional<std::vector<uint8_t>> DecodeByteArray(const std::vector<uint8_t>& data) {
  if (data.empty() || data[0] != kProfileByteArrayType) return std::nullopt;
  return std::vector<uint8_t>(data.begin() + 1, data.end());
}

// A decimal text of a REG_SZ value read as a number; 0 when out of range.
int32_t RangeCheckedTextToInt(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return 0;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
    return 0;
  return static_cast<int32_t>(value);
}

// How a value of the type is stored, for comparing with what the registry holds.
bool ProfileIsNumberType(EPreferenceType type) {
  return type == EPreferenceType::Boolean || type == EPreferenceType::Int ||
         type == EPreferenceType::Long;
}

uint32_t ProfileNumberOf(EPreferenceType type, const TPreferenceValue& value) {
  if (type == EPreferenceType::Boolean) return std::get<bool>(value) ? 1u : 0u;
  return static_cast<uint32_t>(std::get<int32_t>(value));
}

std::vector<uint8_t> ProfileBinaryOf(EPreferenceType type, const TPreferenceValue& value) {
  if (type == EPreferenceType::Float) return EncodeFloat(std::get<float>(value));
  if (type == EPreferenceType::Double) return EncodeDouble(std::get<double>(value));
  return EncodeByteArray(std::get<std::vector<uint8_t>>(value));
}

TPreferenceValue ProfileZeroOf(EPreferenceType type) {
  switch (type) {
    case EPreferenceType::Text:
      return std::u16string();
    case EPreferenceType::Boolean:
      return false;
    case EPreferenceType::Float:
      return 0.0f;
    case EPreferenceType::Double:
      return 0.0;
    case EPreferenceType::ByteArray:
      return std::vector<uint8_t>();
    default:
      return int32_t{0};
  }
}

// Registry failures outside a profile reach callers as the profile's own.
template <class Action>
void RegistryFailuresAsProfile(Action action) {
  try {
    action();
  } catch (const sgutil::CRegistryLogicException& failure) {
    sgutil::ThrowAsProfileFailure(failure);
  }
}

// The store's failure as the preferences' own, with what the registry and
// the system said of it (the key, the store's folder, the cause), so that
// whoever shows it can name what is wrong and where.
[[noreturn]] void ProfileThrowBackingStore(const sgutil::CException& failure) {
  std::u16string message = u"The preferences store cannot be used.";
  if (const std::u16string detail = failure.sgutil::CException::GetMessage(); !detail.empty()) {
    message += u"\n" + detail;
  }
  CBackingStoreException error(message, failure.GetSourceFile(), failure.GetLine());
  error.SetNativeCause(failure.GetNativeCause());
  throw error;
}

}  // namespace

sgutil::TMngPointer<IEclipsePreferences> CProfilePreferences::CScope::CreateNode(
    IEclipsePreferences* parent, const std::u16string& name) {
  std::u16string keyPath;
  if (auto* profileParent = dynamic_cast<CProfilePreferences*>(parent)) {
    keyPath = sgutil::CProfile::CombineKeyPath(profileParent->KeyPath(), name);
  } else if (name == u"instance") {
    keyPath = CPlatform::GetInstanceLocation()->GetText();
  } else if (name == u"configuration") {
    keyPath = ext::CProductExtensions::GetInstance()->GetProducts().at(0)->GetProperty(
        u"ConfigurationPreferencesProfileKey");
  }
  // An empty path would put the scope at the root of the user's store.
  if (keyPath.empty())
    SG_THROW(CIllegalStateException,
             u"No registry location for preference scope \"" + name + u"\"");
  return sgutil::TMngPointer<IEclipsePreferences>(
      new CProfilePreferences(parent, keyPath, JoinPath(parent->AbsolutePath(), name)));
}

CProfilePreferences::CProfilePreferences(IEclipsePreferences* parent, const std::u16string& keyPath,
                                         const std::u16string& absolutePath)
    : CPreferenceNode(parent, LastSegment(absolutePath)),
      m_keyPath(keyPath),
      m_absolutePath(absolutePath),
      m_name(LastSegment(absolutePath)),
      m_profile(sgutil::kRegistryUser, keyPath,
                sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate) {
  LoadValues();
}

CProfilePreferences::~CProfilePreferences() {
  // After the service's shutdown the registry may already be gone.
  if (!m_exists || m_unwritten.empty() || CPreferencesService::IsShutDown()) return;
  try {
    Flush();
  } catch (const sgutil::CException&) {
    // Nobody is left to tell; the values stay in the registry as they were.
  }
}

void CProfilePreferences::LoadValues() {
  // The node's values as one look at the store.
  const platform::RegistryReadBurst reads(platform::kRegistryUser);
  uint32_t count = 0;
  try {
    count = m_profile.GetNumberOfValues();
  } catch (const sgutil::CProfileLogicException& failure) {
    ProfileThrowBackingStore(failure);
  }
  for (uint32_t index = 0; index < count; ++index) {
    std::u16string name;
    try {
      name = m_profile.GetValueNameAtPosition(static_cast<int>(index));
    } catch (const sgutil::CProfileLogicException& failure) {
      ProfileThrowBackingStore(failure);
    }
    try {
      std::u16string text;
      uint32_t number = 0;
      std::vector<uint8_t> data;
      if (m_profile.GetStringValue(name, text)) {
        m_cache.Put(name, text);
      } else if (m_profile.GetNumberValue(name, number)) {
        m_cache.PutInt(name, static_cast<int32_t>(number));
      } else if (m_profile.GetBinaryValue(name, data)) {
        if (const auto bytes = DecodeByteArray(data)) {
          m_cache.PutByteArray(name, *bytes);
        } else if (const auto single = DecodeFloat(data)) {
          m_cache.PutFloat(name, *single);
        } else if (const auto twice = DecodeDouble(data)) {
          m_cache.PutDouble(name, *twice);
        }
      }
    } catch (const sgutil::CProfileLogicException&) {
      // One unreadable value does not keep the others from loading.
    }
  }
}

TPreferenceValue CProfilePreferences::ReadLocal(const std::u16string& key, EPreferenceType type,
                                                const TPreferenceValue& defaultValue) {
  // An absent key is in no map of the cache either.
  if (m_absent.count(key) != 0) return defaultValue;
  if (m_cache.Contains(key) || !m_exists) return m_cache.GetValue(key, type, defaultValue);
  try {
    // Keys that the scopes before the default one lack are asked for on
    // every read through the service; one look settles them until a Sync.
    if (!m_profile.ValueExists(key)) {
      m_absent.insert(key);
      return defaultValue;
    }
    std::u16string text;
    uint32_t number = 0;
    std::vector<uint8_t> data;
    switch (type) {
      case EPreferenceType::Text:
        if (m_profile.GetStringValue(key, text)) {
          m_cache.Put(key, text);
          return text;
        }
        if (m_profile.GetNumberValue(key, number)) {
          m_cache.PutInt(key, static_cast<int32_t>(number));
          return m_cache.GetString(key, text);
        }
        break;
      case EPreferenceType::Boolean:
        if (m_profile.GetNumberValue(key, number)) {
          // Cached as the number it is, as when loaded, so that int reads
          // and presence tests still find it.
          m_cache.PutInt(key, static_cast<int32_t>(number));
          return number != 0;
        }
        break;
      case EPreferenceType::Int:
      case EPreferenceType::Long:
        if (m_profile.GetNumberValue(key, number)) {
          m_cache.PutInt(key, static_cast<int32_t>(number));
          return static_cast<int32_t>(number);
        }
        if (m_profile.GetStringValue(key, text)) return RangeCheckedTextToInt(text);
        break;
      case EPreferenceType::Float:
        if (m_profile.GetBinaryValue(key, data)) {
          if (const auto value = DecodeFloat(data)) {
            m_cache.PutFloat(key, *value);
            return *value;
          }
        }
        break;
      case EPreferenceType::Double:
        if (m_profile.GetBinaryValue(key, data)) {
          if (const auto value = DecodeDouble(data)) {
            m_cache.PutDouble(key, *value);
            return *value;
          }
        }
        break;
      case EPreferenceType::ByteArray:
        if (m_profile.GetBinaryValue(key, data)) {
          if (const auto value = DecodeByteArray(data)) {
            m_cache.PutByteArray(key, *value);
            return *value;
          }
        }
        break;
    }
  } catch (const sgutil::CProfileLogicException&) {
    // An unreadable value reads as the default.
  }
  return defaultValue;
}

bool CProfilePreferences::ValueChanges(const std::u16string& key, EPreferenceType type,
                                       const TPreferenceValue& value) {
  if (m_cache.Contains(key)) {
    if (type == EPreferenceType::Boolean) {
      const bool whenFalse = m_cache.GetBoolean(key, false);
      // A cached value that reads as no boolean at all reports no change.
      if (whenFalse != m_cache.GetBoolean(key, true)) return false;
      return whenFalse != std::get<bool>(value);
    }
    return !(m_cache.GetValue(key, type, ProfileZeroOf(type)) == value);
  }
  if (!m_exists) return true;
  try {
    if (type == EPreferenceType::Text) {
      std::u16string text;
      return !m_profile.GetStringValue(key, text) || text != std::get<std::u16string>(value);
    }
    if (ProfileIsNumberType(type)) {
      uint32_t number = 0;
      return !m_profile.GetNumberValue(key, number) || number != ProfileNumberOf(type, value);
    }
    std::vector<uint8_t> data;
    return !m_profile.GetBinaryValue(key, data) || data != ProfileBinaryOf(type, value);
  } catch (const sgutil::CProfileLogicException&) {
    return true;
  }
}

void CProfilePreferences::WriteLocal(const std::u16string& key, EPreferenceType type,
                                     const TPreferenceValue& value) {
  // Byte arrays are written without telling anybody.
  const bool changes = type != EPreferenceType::ByteArray && ValueChanges(key, type, value);
  m_absent.erase(key);
  m_cache.PutValue(key, type, value);
  // A removed node's key is gone; writing would make it again.
  if (m_exists) {
    try {
      if (type == EPreferenceType::Text) {
        // A missing value, or one of another type, is always written, even
        // for an empty text.
        std::u16string stored;
        const std::u16string& text = std::get<std::u16string>(value);
        if (!m_profile.GetStringValue(key, stored) || stored != text)
          m_profile.SetStringValue(key, text);
      } else if (ProfileIsNumberType(type)) {
        uint32_t stored = 0;
        const uint32_t number = ProfileNumberOf(type, value);
        if (!m_profile.GetNumberValue(key, stored) || stored != number)
          m_profile.SetNumberValue(key, number);
      } else {
        m_profile.SetBinaryValue(key, ProfileBinaryOf(type, value));
      }
      m_unwritten.erase(key);
    } catch (const sgutil::CProfileLogicException&) {
      m_unwritten.insert(key);
    }
  }
  if (changes) FirePreferenceChange(key);
}

void CProfilePreferences::RemoveLocal(const std::u16string& key) {
  m_cache.Remove(key);
  m_absent.erase(key);
  m_unwritten.erase(key);
  if (m_exists) {
    // The value only: a child node of the same name keeps its key.
    RegistryFailuresAsProfile([&] {
      sgutil::CRegistry registry(sgutil::kRegistryUser, m_keyPath,
                                 sgutil::kRegistryRead | sgutil::kRegistryWrite);
      if (registry.ValueExists(key)) registry.DeleteValue(key);
    });
  }
  FirePreferenceChange(key);
}

void CProfilePreferences::Clear() {
  m_cache.Clear();
  m_unwritten.clear();
  if (!m_exists) return;
  RegistryFailuresAsProfile([&] {
    sgutil::CRegistry registry(sgutil::kRegistryUser, m_keyPath,
                               sgutil::kRegistryRead | sgutil::kRegistryWrite);
    std::vector<std::u16string> names;
    const uint32_t count = registry.GetNumberOfValues();
    for (uint32_t index = 0; index < count; ++index)
      names.push_back(registry.GetValueNameAtPosition(static_cast<int>(index)));
    for (const auto& name : names) registry.DeleteValue(name);
  });
}

void CProfilePreferences::WriteCached(const std::u16string& key) {
  if (const auto text = m_cache.Texts().find(key); text != m_cache.Texts().end()) {
    m_profile.SetStringValue(key, text->second);
  } else if (const auto number = m_cache.Integers().find(key); number != m_cache.Integers().end()) {
    m_profile.SetNumberValue(key, static_cast<uint32_t>(number->second));
  } else if (const auto single = m_cache.Floats().find(key); single != m_cache.Floats().end()) {
    m_profile.SetBinaryValue(key, EncodeFloat(single->second));
  } else if (const auto twice = m_cache.Doubles().find(key); twice != m_cache.Doubles().end()) {
    m_profile.SetBinaryValue(key, EncodeDouble(twice->second));
  } else if (const auto bytes = m_cache.ByteArrays().find(key);
             bytes != m_cache.ByteArrays().end()) {
    m_profile.SetBinaryValue(key, EncodeByteArray(bytes->second));
  } else if (const auto flag = m_cache.Booleans().find(key); flag != m_cache.Booleans().end()) {
    m_profile.SetNumberValue(key, flag->second ? 1u : 0u);
  }
}

void CProfilePreferences::Flush() {
  if (!m_exists) SG_THROW(CIllegalStateException, u"Attempting to flush nonexistent node");
  if (m_unwritten.empty()) return;
  try {
    for (const auto& key : m_unwritten) WriteCached(key);
  } catch (const sgutil::CProfileLogicException& failure) {
    ProfileThrowBackingStore(failure);
  }
  m_unwritten.clear();
}

namespace {

// Node names that would alias another key: empty (a doubled backslash, or
// the parent itself) or holding the registry's own separator.
bool ProfileIsRegistryNodeName(std::u16string_view name) {
  return !name.empty() && name.find(u'\\') == std::u16string::npos;
}

}  // namespace

CProfilePreferences* CProfilePreferences::LiveChild(std::u16string_view name) const {
  for (const auto& child : m_children) {
    auto* node = static_cast<CProfilePreferences*>(child.Get());
    // Names that differ only in case are the same key.
    if (node->m_exists && platform::RegistryNamesEqual(node->m_name, name)) return node;
  }
  return nullptr;
}

void CProfilePreferences::SetAside(const CProfilePreferences* child) {
  const auto found = std::find_if(m_children.begin(), m_children.end(),
                                  [&](const auto& held) { return held.Get() == child; });
  if (found == m_children.end()) return;
  m_removedChildren.push_back(*found);
  m_children.erase(found);
}

CProfilePreferences* CProfilePreferences::ChildNode(std::u16string_view name) {
  if (auto* child = LiveChild(name)) return child;
  // A removed child of the name stays allocated, since stores and listeners
  // may still hold it; the key gets a node of its own.
  const std::u16string ownName(name);
  auto* child = new CProfilePreferences(this, sgutil::CProfile::CombineKeyPath(m_keyPath, ownName),
                                        JoinPath(m_absolutePath, ownName));
  m_children.push_back(sgutil::TMngPointer<IEclipsePreferences>(child));
  return child;
}

IEclipsePreferences* CProfilePreferences::Node(const std::u16string& path) {
  if (!m_exists) SG_THROW(CIllegalStateException, u"Attempting to access nonexistent node");
  if (path.empty() || path == m_absolutePath) return this;
  std::optional<std::u16string> below;
  std::u16string_view relative = path;
  if (path.front() == u'/') {
    below = RelativeBelow(m_absolutePath, path);
    if (!below) {
      IEclipsePreferences* root = FindRoot(this);
      if (root == this)
        SG_THROW(CIllegalStateException,
                 u"No preference node \"" + path + u"\" below " + m_absolutePath);
      return root->Node(path);
    }
    relative = *below;
  }
  if (relative.empty()) return this;
  // The segments as the path holds them, a trailing slash ending the last;
  // every one is checked before any node is made, then each is found or
  // made below the one before.
  const auto forEachSegment = [&](auto&& action) {
    for (size_t start = 0; start < relative.size();) {
      const size_t slash = std::min(relative.find(u'/', start), relative.size());
      action(relative.substr(start, slash - start));
      start = slash + 1;
    }
  };
  forEachSegment([&](std::u16string_view segment) {
    if (!ProfileIsRegistryNodeName(segment)) {
      SG_THROW(CIllegalStateException,
               u"Preference node name not allowed in \"" + std::u16string(relative) + u"\"");
    }
  });
  CProfilePreferences* node = this;
  forEachSegment([&](std::u16string_view segment) { node = node->ChildNode(segment); });
  return node;
}

bool CProfilePreferences::NodeExists(const std::u16string& path) {
  if (!m_exists) {
    if (path.empty()) return false;
    SG_THROW(CIllegalStateException, u"Attempting to access nonexistent node");
  }
  if (path.empty() || path == m_absolutePath) return true;
  std::u16string relative = path;
  if (path.front() == u'/') {
    const auto below = RelativeBelow(m_absolutePath, path);
    if (!below) {
      // A node without a root above it holds nothing outside its own path.
      IEclipsePreferences* root = FindRoot(this);
      return root != this && root->NodeExists(path);
    }
    relative = *below;
  }
  std::u16string keyPath = m_keyPath;
  for (const auto& segment : SplitPath(relative)) {
    if (!ProfileIsRegistryNodeName(segment)) return false;
    keyPath = sgutil::CProfile::CombineKeyPath(keyPath, segment);
  }
  return sgutil::CProfile::KeyExists(sgutil::kRegistryUser, keyPath);
}

std::vector<std::u16string> CProfilePreferences::ChildrenNames() {
  if (!m_childNamesRead && m_exists) {
    std::vector<std::u16string> names;
    try {
      const uint32_t count = m_profile.GetNumberOfSubKeys();
      for (uint32_t index = 0; index < count; ++index)
        names.push_back(m_profile.GetSubKeyAtPosition(static_cast<int>(index)));
    } catch (const sgutil::CProfileLogicException& failure) {
      ProfileThrowBackingStore(failure);
    }
    m_childNames = std::move(names);
    m_childNamesRead = true;
  }
  return m_childNames;
}

void CProfilePreferences::MarkRemoved() {
  for (const auto& child : m_children) {
    if (auto* node = dynamic_cast<CProfilePreferences*>(child.Get()); node && node->m_exists)
      node->MarkRemoved();
  }
  m_cache.Clear();
  m_absent.clear();
  m_unwritten.clear();
  m_exists = false;
  m_parent = nullptr;
}

void CProfilePreferences::RemoveNode() {
  if (!m_exists) SG_THROW(CIllegalStateException, u"Attempting to remove nonexistent node");
  const platform::RegistryWriteBurst burst(platform::kRegistryUser);
  if (m_absolutePath.empty()) {
    // A scope root stays; each child goes with its own key.
    // A copy: each removed child sets itself aside.
    const auto children = m_children;
    for (const auto& child : children) {
      if (!child->NodeExists(u"")) continue;
      try {
        child->RemoveNode();
      } catch (const CBackingStoreException&) {
        // A child that cannot go stays; the others still go.
      }
    }
    return;
  }
  // The node's own key, by its last component: a scope root's name is not
  // the name of its key. Its children's keys lie below it, so one deletion
  // of the tree removes them all: one change of the store, however many
  // nodes the tree holds.
  const size_t separator = m_keyPath.rfind(u'\\');
  const std::u16string parentPath =
      separator == std::u16string::npos ? std::u16string() : m_keyPath.substr(0, separator);
  const std::u16string ownName =
      separator == std::u16string::npos ? m_keyPath : m_keyPath.substr(separator + 1);
  bool failed = false;
  try {
    sgutil::CRegistry parentKey(sgutil::kRegistryUser, parentPath,
                                sgutil::kRegistryRead | sgutil::kRegistryWrite);
    if (parentKey.SubKeyExists(ownName)) parentKey.DeleteRegistryRecursive(ownName);
  } catch (const sgutil::CRegistryUnableToOpenException&) {
    failed = true;
  }
  auto* const parent = dynamic_cast<CProfilePreferences*>(m_parent);
  MarkRemoved();
  if (parent != nullptr) parent->SetAside(this);
  if (failed) SG_THROW(CBackingStoreException, u"Failed to remove node");
}

void CProfilePreferences::Sync() {
  if (!m_exists) SG_THROW(CIllegalStateException, u"Attempting to sync nonexistent node");
  Flush();
  m_cache.Clear();
  m_absent.clear();
  m_childNames.clear();
  m_childNamesRead = false;
  std::vector<std::u16string> subKeys;
  RegistryFailuresAsProfile([&] {
    const uint32_t count = m_profile.GetNumberOfSubKeys();
    for (uint32_t index = 0; index < count; ++index)
      subKeys.push_back(m_profile.GetSubKeyAtPosition(static_cast<int>(index)));
  });
  // Children stay the same objects, so that stores and listeners that hold
  // them keep working.
  const auto children = m_children;
  for (const auto& child : children) {
    auto* node = static_cast<CProfilePreferences*>(child.Get());
    if (!node->m_exists) continue;
    const auto sameKey = [&](const std::u16string& subKey) {
      return platform::RegistryNamesEqual(subKey, node->m_name);
    };
    if (std::any_of(subKeys.begin(), subKeys.end(), sameKey)) {
      node->Sync();
    } else {
      node->MarkRemoved();
      SetAside(node);
    }
  }
  for (const auto& name : subKeys) {
    if (ProfileIsRegistryNodeName(name) && LiveChild(name) == nullptr) ChildNode(name);
  }
}

void CProfilePreferences::CheckVisitable() {
  if (!m_exists) SG_THROW(CIllegalStateException, u"Attempting to visit nonexistent node");
}

}  // namespace appframework::internal
