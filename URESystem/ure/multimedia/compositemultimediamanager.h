#pragma once
// CCompositeMultimediaManager: the multimedia of a publication made of
// several members (the volumes of a set), one manager per member. It is
// restricted to what it was made for; what concerns the media answers from
// the members in the order they were added:
// - HasData, HasIndex and HasDictionary: whether any member has it;
// - GetData, GetIndex and GetDictionary: readers over the members that
//   have data, their items numbered one after the other in member order,
//   their words and index records shifted to that numbering (a member
//   hands out its index and dictionary only with its data); without such
//   a member CMultimediaManagerContainsNoMultimediaException "Multimedia
//   Data Not Available";
// - GetTitle and GetSymbol: those of the first member with data, else of
//   the first member; empty without members.
// The readers are filled from the members when first asked for.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/multimedia/compositemultimediadata.h"
#include "ure/multimedia/imultimediamanager.h"

namespace ure {

class CCompositeMultimediaManager : public IMultimediaManager {
 public:
  CCompositeMultimediaManager(int32_t kind, const fenk::CFENKString& collectionSymbol,
                              const fenk::CFENKString& publicationSymbol, int32_t year,
                              uint16_t language);

  // Appends a member; an empty pointer is passed over.
  void Add(const sgutil::TMngPointer<IMultimediaManager>& manager);

  int32_t GetKind() override { return m_kind; }
  void GetRestrictions(fenk::CFENKString& librarySymbol, fenk::CFENKString& publicationSymbol,
                       int32_t& year) override;
  fenk::CFENKString GetTitle() override;
  fenk::CFENKString GetSymbol() override;
  bool HasData() override;
  bool HasIndex() override;
  sgutil::TMngPointer<IMultimediaIndex> GetIndex() override;
  bool HasDictionary() override;
  sgutil::TMngPointer<IMultimediaDictionary> GetDictionary() override;
  sgutil::TMngPointer<IMultimediaData> GetData() override;

  // The language the composite was made for.
  uint16_t GetLanguage() const { return m_language; }

 private:
  // The first member for which the test holds; nullptr when none.
  template <class Test>
  IMultimediaManager* FirstWith(Test test);
  // The same, throwing when none has the media asked for.
  template <class Test>
  IMultimediaManager& FirstWithMedia(Test test);
  // The member that names the composite.
  IMultimediaManager* NamingMember();
  // Makes the composite readers over the members, once after each Add.
  void Fill();

  int32_t m_kind;
  fenk::CFENKString m_collectionSymbol;
  fenk::CFENKString m_publicationSymbol;
  int32_t m_year;
  uint16_t m_language;
  std::vector<sgutil::TMngPointer<IMultimediaManager>> m_members;
  sgutil::TMngPointer<CCompositeMultimediaData> m_data;
  sgutil::TMngPointer<CCompositeMultimediaDictionary> m_dictionary;
  sgutil::TMngPointer<CCompositeMultimediaIndex> m_index;
};

}  // namespace ure
