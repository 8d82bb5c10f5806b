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
  if (manager != nullptr) m_members.push_back(manager);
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
  return FirstWithMedia([](IMultimediaManager& m) { return m.HasData(); }).GetData();
}

sgutil::TMngPointer<IMultimediaIndex> CCompositeMultimediaManager::GetIndex() {
  return FirstWithMedia([](IMultimediaManager& m) { return m.HasData() && m.HasIndex(); })
      .GetIndex();
}

sgutil::TMngPointer<IMultimediaDictionary> CCompositeMultimediaManager::GetDictionary() {
  return FirstWithMedia([](IMultimediaManager& m) { return m.HasData() && m.HasDictionary(); })
      .GetDictionary();
}

}  // namespace ure
