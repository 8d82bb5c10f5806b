/*
 * Presents several multimedia data files, dictionaries and indexes as one of each. Items are
 * numbered straight through the members in the order they were added, so a member's own item
 * number plus the item count of the members before it is the composite number. The data class
 * works out these offsets itself, while the dictionary and the index are given theirs and add them
 * to what their members return. Members are therefore to be added in the same order, with matching
 * offsets, before lookups begin.
 */
#include "ure/multimedia/compositemultimediadata.h"

#include "ureformats/multimedia/multimediaexceptions.h"

namespace ure {

void CCompositeMultimediaData::AddMember(const sgutil::TMngPointer<IMultimediaData>& member) {
  // The count is taken once and kept; all later numbering rests on it, so a member must not change
  // its number of items afterwards.
  const uint32_t count = member->GetItemCount();
  m_members.push_back(member);
  m_counts.push_back(count);
  m_total += count;
}

uint16_t CCompositeMultimediaData::GetLanguage() {
  return m_members.empty() ? 0 : m_members.front()->GetLanguage();
}

// Takes each member's count off the index until the rest falls inside one. With counts 3, 0 and 5,
// index 4 becomes 1, passes the empty member and is item 1 of the third; index 8 is left at 0
// after the last member and throws.
IMultimediaData& CCompositeMultimediaData::Locate(uint32_t index, uint32_t& local) {
  local = index;
  for (std::size_t m = 0; m < m_members.size(); ++m) {
    if (local < m_counts[m]) return *m_members[m];
    local -= m_counts[m];
  }
  throw CMultimediaInvalidIndexException(u"compositemultimediamanager", __LINE__);
}

void CCompositeMultimediaData::GetItemHeader(uint32_t index, uint32_t& storageKind,
                                             uint8_t& majorType, uint8_t& minorType,
                                             uint8_t& thirdType, std::u16string& firstText,
                                             std::u16string& secondText, uint32_t& id) {
  uint32_t local = 0;
  Locate(index, local)
      .GetItemHeader(local, storageKind, majorType, minorType, thirdType, firstText, secondText,
                     id);
}

std::u16string CCompositeMultimediaData::GetItemLocation(uint32_t index) {
  uint32_t local = 0;
  return Locate(index, local).GetItemLocation(local);
}

uint32_t CCompositeMultimediaData::GetItemDataSize(uint32_t index) {
  uint32_t local = 0;
  return Locate(index, local).GetItemDataSize(local);
}

uint32_t CCompositeMultimediaData::GetItemTaggedDataSize(uint32_t index) {
  uint32_t local = 0;
  return Locate(index, local).GetItemTaggedDataSize(local);
}

uint32_t CCompositeMultimediaData::ReadItemData(uint32_t index, uint32_t offset, uint32_t count,
                                                void* buffer) {
  uint32_t local = 0;
  return Locate(index, local).ReadItemData(local, offset, count, buffer);
}

uint32_t CCompositeMultimediaData::ReadItemTaggedData(uint32_t index, uint32_t offset,
                                                      uint32_t count, void* buffer) {
  uint32_t local = 0;
  return Locate(index, local).ReadItemTaggedData(local, offset, count, buffer);
}

bool CCompositeMultimediaData::GetFirstItem(uint32_t& index) {
  index = 0;
  return m_total > 0;
}

bool CCompositeMultimediaData::GetNextItem(uint32_t index, uint32_t& next) {
  // The first test also keeps index + 1 from wrapping to 0 for the highest 32-bit value.
  if (index >= m_total || index + 1 >= m_total) return false;
  next = index + 1;
  return true;
}

int32_t CCompositeMultimediaData::FindItemById(uint32_t id) {
  uint32_t offset = 0;
  for (std::size_t m = 0; m < m_members.size(); ++m) {
    const int32_t found = m_members[m]->FindItemById(id);
    // With counts 3 and 5, item 1 of the second member is returned as 4. When several members know
    // the id, the earliest one wins.
    if (found >= 0) return static_cast<int32_t>(offset + static_cast<uint32_t>(found));
    offset += m_counts[m];
  }
  return -1;
}

void CCompositeMultimediaDictionary::AddMember(
    const sgutil::TMngPointer<IMultimediaDictionary>& member, uint32_t offset) {
  m_members.emplace_back(member, offset);
}

uint16_t CCompositeMultimediaDictionary::GetLanguage() {
  return m_members.empty() ? 0 : m_members.front().first->GetLanguage();
}

uint32_t CCompositeMultimediaDictionary::Lookup(
    const std::u16string& word, std::vector<std::pair<uint32_t, uint32_t>>& results) {
  const std::size_t before = results.size();
  for (const auto& [member, offset] : m_members) {
    const std::size_t from = results.size();
    member->Lookup(word, results);
    // Members append to the shared vector, so only the entries from this member's start are
    // shifted. Those of earlier members, and those the caller had in it already, keep their
    // numbers.
    for (std::size_t i = from; i < results.size(); ++i) results[i].first += offset;
  }
  return static_cast<uint32_t>(results.size() - before);
}

void CCompositeMultimediaIndex::AddMember(const sgutil::TMngPointer<IMultimediaIndex>& member,
                                          uint32_t offset) {
  m_members.emplace_back(member, offset);
}

uint16_t CCompositeMultimediaIndex::GetLanguage() {
  return m_members.empty() ? 0 : m_members.front().first->GetLanguage();
}

uint32_t CCompositeMultimediaIndex::GetEntries(uint32_t id,
                                               std::vector<CMultimediaIndexEntry>& entries) {
  const std::size_t before = entries.size();
  for (const auto& [member, offset] : m_members) {
    const std::size_t from = entries.size();
    member->GetEntries(id, entries);
    // Only itemIndex is moved into the composite numbering; the id asked for is the same in every
    // member, so one id can gather entries from several.
    for (std::size_t i = from; i < entries.size(); ++i) entries[i].itemIndex += offset;
  }
  return static_cast<uint32_t>(entries.size() - before);
}

uint32_t CCompositeMultimediaIndex::GetRecordCount() {
  uint32_t count = 0;
  // An id held by two members counts twice here, as it also comes up twice in the walk over the
  // ids.
  for (const auto& member : m_members) count += member.first->GetRecordCount();
  return count;
}

// Passes over members without any id and notes the one that answered in m_walkMember, which stays
// unchanged when none does. Both callers hold m_lock.
bool CCompositeMultimediaIndex::FirstIdFrom(std::size_t member, uint32_t& id) {
  for (; member < m_members.size(); ++member) {
    if (m_members[member].first->GetFirstId(id)) {
      m_walkMember = member;
      return true;
    }
  }
  return false;
}

bool CCompositeMultimediaIndex::Holds(std::size_t member, uint32_t id) {
  // A record has at least one entry.
  std::vector<CMultimediaIndexEntry> entries;
  return m_members[member].first->GetEntries(id, entries) > 0;
}

bool CCompositeMultimediaIndex::GetFirstId(uint32_t& id) {
  const std::lock_guard guard(m_lock);
  return FirstIdFrom(0, id);
}

// The walk goes through one member's ids after another, without merging or sorting them. The
// member that gave the last id is tried first, because an id may occur in several: if members 0
// and 1 both hold 7 and the walk stands in member 1, a search from the start would fall back to
// member 0.
bool CCompositeMultimediaIndex::GetNextId(uint32_t id, uint32_t& next) {
  const std::lock_guard guard(m_lock);
  std::size_t member = m_walkMember;
  if (member >= m_members.size() || !Holds(member, id)) {
    // Reached when the id did not come from the remembered member; the first member holding it is
    // taken, and an id that none holds ends the walk.
    member = 0;
    while (member < m_members.size() && !Holds(member, id)) ++member;
    if (member == m_members.size()) return false;
  }
  if (m_members[member].first->GetNextId(id, next)) {
    m_walkMember = member;
    return true;
  }
  // This member has no further id, so the walk goes on with the first id of the next member that
  // has one.
  return FirstIdFrom(member + 1, next);
}

}  // namespace ure
