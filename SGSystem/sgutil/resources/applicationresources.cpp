#include "sgutil/resources/applicationresources.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace sgutil {

namespace {

char16_t LowerAscii(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + 32 : unit; }

struct Entry {
  uint16_t kind;
  CResourceName name;
  std::vector<uint8_t> bytes;
};

struct Table {
  std::mutex mutex;
  // Few resources: a list searched in order is enough.
  std::vector<std::unique_ptr<Entry>> entries;

  std::vector<std::unique_ptr<Entry>>::iterator Find(uint16_t kind, const CResourceName& name) {
    return std::find_if(entries.begin(), entries.end(), [&](const std::unique_ptr<Entry>& entry) {
      return entry->kind == kind && entry->name == name;
    });
  }
};

Table& GetTable() {
  static Table* table = new Table;  // used by static registrations, never destroyed
  return *table;
}

}  // namespace

bool CResourceName::operator==(const CResourceName& other) const {
  if (m_number != other.m_number) return false;
  if (m_number != 0) return true;
  return std::equal(m_text.begin(), m_text.end(), other.m_text.begin(), other.m_text.end(),
                    [](char16_t a, char16_t b) { return LowerAscii(a) == LowerAscii(b); });
}

void AddApplicationResource(uint16_t kind, const CResourceName& name,
                            std::span<const uint8_t> bytes) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto entry = std::make_unique<Entry>(Entry{kind, name, {bytes.begin(), bytes.end()}});
  auto found = table.Find(kind, name);
  if (found != table.entries.end()) {
    *found = std::move(entry);
  } else {
    table.entries.push_back(std::move(entry));
  }
}

bool RemoveApplicationResource(uint16_t kind, const CResourceName& name) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.Find(kind, name);
  if (found == table.entries.end()) return false;
  table.entries.erase(found);
  return true;
}

std::optional<std::span<const uint8_t>> FindApplicationResource(uint16_t kind,
                                                                const CResourceName& name) {
  if (name.IsNull()) return std::nullopt;
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.Find(kind, name);
  if (found == table.entries.end()) return std::nullopt;
  return std::span<const uint8_t>((*found)->bytes);
}

std::optional<std::u16string> LoadApplicationString(uint16_t id) {
  const auto bytes = FindApplicationResource(kResourceString, id);
  if (!bytes) return std::nullopt;
  // Little-endian UTF-16 units; an odd last byte is not a unit.
  std::u16string text(bytes->size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
  }
  return text;
}

CResourceRegistration::CResourceRegistration(std::span<const SResourceEntry> entries) {
  for (const SResourceEntry& entry : entries) {
    const CResourceName name = entry.number != 0 ? CResourceName(entry.number)
                                                 : CResourceName(entry.text);
    AddApplicationResource(entry.kind, name, {entry.bytes, entry.size});
  }
}

}  // namespace sgutil
