/*
 * Presents several multimedia managers as one by answering from a list of members kept in the
 * order of adding. Names and Has... questions go straight to the members. The three media getters
 * first make sure that some member can supply the medium, throwing if none can, and then have Fill
 * build the joined readers. These stay in use for later calls until another Add clears m_data, the
 * one mark that tells whether they are current.
 */
#include "ure/multimedia/compositemultimediamanager.h"

#include "ure/ureexceptions.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace ure {

CCompositeMultimediaManager::CCompositeMultimediaManager(int32_t kind,
                                                         const fenk::CFENKString& collectionSymbol,
                                                         const fenk::CFENKString& publicationSymbol,
                                                         int32_t year, uint16_t language)
    : m_kind(kind),
      m_collectionSymbol(collectionSymbol),
      m_publicationSymbol(publicationSymbol),
      m_year(year),
      m_language(language) {}

void CCompositeMultimediaManager::Add(const sgutil::TMngPointer<IMultimediaManager>& manager) {
  if (manager == nullptr) return;
  m_members.push_back(manager);
  // Dropping the data reader alone is enough, because Fill looks only at m_data and then replaces
  // all three readers. Readers handed out before this are not extended with the new member.
  m_data = {};
}

void CCompositeMultimediaManager::Fill() {
  if (m_data != nullptr) return;
  sgutil::TMngPointer<CCompositeMultimediaData> data(new CCompositeMultimediaData);
  sgutil::TMngPointer<CCompositeMultimediaDictionary> dictionary(
      new CCompositeMultimediaDictionary);
  sgutil::TMngPointer<CCompositeMultimediaIndex> index(new CCompositeMultimediaIndex);
  for (const sgutil::TMngPointer<IMultimediaManager>& member : m_members) {
    // A member without data has no items to number, so its index or dictionary is left out too.
    if (!member->HasData()) continue;
    // Must be read before the member's data is added, while the count still covers only the
    // members before it. With members of 10 and 5 items the offsets are 0 and 10, so item 2 of the
    // second becomes composite item 12.
    const uint32_t offset = data->GetItemCount();
    data->AddMember(member->GetData());
    if (member->HasIndex()) index->AddMember(member->GetIndex(), offset);
    if (member->HasDictionary()) dictionary->AddMember(member->GetDictionary(), offset);
  }
  // Stored only once the loop is through: if a member throws halfway, m_data stays null and the
  // next getter builds afresh.
  m_data = data;
  m_dictionary = dictionary;
  m_index = index;
}

void CCompositeMultimediaManager::GetRestrictions(fenk::CFENKString& librarySymbol,
                                                  fenk::CFENKString& publicationSymbol,
                                                  int32_t& year) {
  librarySymbol = m_collectionSymbol;
  publicationSymbol = m_publicationSymbol;
  year = m_year;
}

template <class Test>
IMultimediaManager* CCompositeMultimediaManager::FirstWith(Test test) {
  for (const sgutil::TMngPointer<IMultimediaManager>& member : m_members) {
    if (test(*member)) return member.Get();
  }
  return nullptr;
}

IMultimediaManager* CCompositeMultimediaManager::NamingMember() {
  // A member with data comes first even if others were added before it; the front member only
  // stands in when none has data.
  IMultimediaManager* member = FirstWith([](IMultimediaManager& m) { return m.HasData(); });
  if (member == nullptr && !m_members.empty()) member = m_members.front().Get();
  return member;
}

fenk::CFENKString CCompositeMultimediaManager::GetTitle() {
  IMultimediaManager* member = NamingMember();
  return member == nullptr ? fenk::CFENKString() : member->GetTitle();
}

fenk::CFENKString CCompositeMultimediaManager::GetSymbol() {
  IMultimediaManager* member = NamingMember();
  return member == nullptr ? fenk::CFENKString() : member->GetSymbol();
}

bool CCompositeMultimediaManager::HasData() {
  return FirstWith([](IMultimediaManager& m) { return m.HasData(); }) != nullptr;
}

bool CCompositeMultimediaManager::HasIndex() {
  return FirstWith([](IMultimediaManager& m) { return m.HasIndex(); }) != nullptr;
}

bool CCompositeMultimediaManager::HasDictionary() {
  return FirstWith([](IMultimediaManager& m) { return m.HasDictionary(); }) != nullptr;
}

template <class Test>
IMultimediaManager& CCompositeMultimediaManager::FirstWithMedia(Test test) {
  IMultimediaManager* member = FirstWith(test);
  if (member == nullptr) {
    throw CMultimediaManagerContainsNoMultimediaException(u"Multimedia Data Not Available",
                                                          u"compositemultimediamanager", __LINE__);
  }
  return *member;
}

sgutil::TMngPointer<IMultimediaData> CCompositeMultimediaManager::GetData() {
  // Called for its exception alone; the member found is not used, as Fill goes over all of them.
  FirstWithMedia([](IMultimediaManager& m) { return m.HasData(); });
  Fill();
  return m_data;
}

sgutil::TMngPointer<IMultimediaIndex> CCompositeMultimediaManager::GetIndex() {
  // Both must hold for the same member, since Fill passes over an index whose member has no data.
  // One member with only data and another with only an index therefore throw here, although
  // HasData and HasIndex are both true.
  FirstWithMedia([](IMultimediaManager& m) { return m.HasData() && m.HasIndex(); });
  Fill();
  return m_index;
}

sgutil::TMngPointer<IMultimediaDictionary> CCompositeMultimediaManager::GetDictionary() {
  FirstWithMedia([](IMultimediaManager& m) { return m.HasData() && m.HasDictionary(); });
  Fill();
  return m_dictionary;
}

}  // namespace ure
