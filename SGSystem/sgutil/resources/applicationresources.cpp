/*
 * Keeps a process-wide list of resource bytes keyed by kind, name and language, guarded by one
 * mutex. Registration objects fill it through AddApplicationResource; lookups rank the matching
 * entries by language, and LoadApplicationString decodes the bytes found into UTF-16. The lock
 * covers only the search, so callers read a returned span outside it and rely on the entry staying
 * in place. The interface language is a separate atomic that supplies the default for string
 * lookups.
 */
#include "sgutil/resources/applicationresources.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace sgutil {

namespace {

// Only A to Z are folded; letters outside ASCII match only themselves.
char16_t LowerAscii(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + 32 : unit; }

struct Entry {
  uint16_t kind;
  CResourceName name;
  uint16_t language;
  std::vector<uint8_t> bytes;
};

// The low ten bits of a language identifier name the primary language.
constexpr uint16_t kPrimaryLanguageMask = 0x3FF;

// How well an entry's language answers a request: 0 not at all, higher
// is better.
int LanguageFit(uint16_t have, uint16_t wanted) {
  if (have == wanted) return 4;
  // 0x0809 and 0x0409 both mask to 0x009, so either regional variant answers for the other.
  // Neutral is kept out here so that it stays the last resort even for a wanted value such as
  // 0x0400, whose low ten bits are also 0.
  if (have != kLanguageNeutral && (have & kPrimaryLanguageMask) == (wanted & kPrimaryLanguageMask))
    return 3;
  if (have == kLanguageEnglish) return 2;
  if (have == kLanguageNeutral) return 1;
  // A text held only in 0x0407 is not offered for 0x040C; the lookup then finds nothing.
  return 0;
}

std::atomic<uint16_t> g_resourceLanguage{kLanguageEnglish};

// Entries are held by pointer, so growing the list leaves the bytes behind earlier spans where
// they are.
struct Table {
  std::mutex mutex;
  // Few resources: a list searched in order is enough.
  std::vector<std::unique_ptr<Entry>> entries;

  std::vector<std::unique_ptr<Entry>>::iterator Find(uint16_t kind, const CResourceName& name,
                                                     uint16_t language) {
    return std::find_if(entries.begin(), entries.end(), [&](const std::unique_ptr<Entry>& entry) {
      return entry->kind == kind && entry->language == language && entry->name == name;
    });
  }

  // The entry that fits the language best; null when none does.
  const Entry* FindBest(uint16_t kind, const CResourceName& name, uint16_t language) const {
    const Entry* best = nullptr;
    int bestFit = 0;
    for (const std::unique_ptr<Entry>& entry : entries) {
      if (entry->kind != kind || !(entry->name == name)) continue;
      const int fit = LanguageFit(entry->language, language);
      // The strict comparison drops fit 0 and lets the earliest entry win a tie, for instance
      // between two variants of one primary language.
      if (fit > bestFit) {
        best = entry.get();
        bestFit = fit;
      }
    }
    return best;
  }
};

Table& GetTable() {
  // Built at the first call, so registrations in other sources work whatever the order of static
  // initialisation.
  static Table* table = new Table;  // used by static registrations, never destroyed
  return *table;
}

}  // namespace

bool CResourceName::operator==(const CResourceName& other) const {
  if (m_number != other.m_number) return false;
  // Equal non-zero numbers settle it; a text name has number 0 and so never equals a numbered one.
  if (m_number != 0) return true;
  return std::equal(m_text.begin(), m_text.end(), other.m_text.begin(), other.m_text.end(),
                    [](char16_t a, char16_t b) { return LowerAscii(a) == LowerAscii(b); });
}

void AddApplicationResource(uint16_t kind, const CResourceName& name,
                            std::span<const uint8_t> bytes, uint16_t language) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto entry = std::make_unique<Entry>(Entry{kind, name, language, {bytes.begin(), bytes.end()}});
  auto found = table.Find(kind, name, language);
  // A replacement keeps its position, so the order that settles ties is unchanged.
  if (found != table.entries.end()) {
    *found = std::move(entry);
  } else {
    table.entries.push_back(std::move(entry));
  }
}

bool RemoveApplicationResource(uint16_t kind, const CResourceName& name, uint16_t language) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  // The language must match exactly here; the fall-backs of a lookup do not apply.
  auto found = table.Find(kind, name, language);
  if (found == table.entries.end()) return false;
  table.entries.erase(found);
  return true;
}

std::optional<std::span<const uint8_t>> FindApplicationResource(uint16_t kind,
                                                                const CResourceName& name,
                                                                uint16_t language) {
  // Number 0 with no text is the null name, so string id 0 is never found.
  if (name.IsNull()) return std::nullopt;
  Table& table = GetTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  const Entry* found = table.FindBest(kind, name, language);
  if (found == nullptr) return std::nullopt;
  return std::span<const uint8_t>(found->bytes);
}

std::optional<std::u16string> LoadApplicationString(uint16_t id) {
  return LoadApplicationString(id, GetResourceLanguage());
}

std::optional<std::u16string> LoadApplicationString(uint16_t id, uint16_t language) {
  const auto bytes = FindApplicationResource(kResourceString, id, language);
  if (!bytes) return std::nullopt;
  // Little-endian UTF-16 units; an odd last byte is not a unit.
  std::u16string text(bytes->size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // The low byte comes first: 0x34, 0x12 gives 0x1234. Five bytes give two units.
    text[i] = static_cast<char16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
  }
  return text;
}

// Relaxed order is enough because the value stands alone and publishes no other data.
uint16_t GetResourceLanguage() { return g_resourceLanguage.load(std::memory_order_relaxed); }

void SetResourceLanguage(uint16_t language) {
  g_resourceLanguage.store(language, std::memory_order_relaxed);
}

CResourceRegistration::CResourceRegistration(std::span<const SResourceEntry> entries) {
  for (const SResourceEntry& entry : entries) {
    const CResourceName name =
        entry.number != 0 ? CResourceName(entry.number) : CResourceName(entry.text);
    AddApplicationResource(entry.kind, name, {entry.bytes, entry.size}, entry.language);
  }
}

}  // namespace sgutil
