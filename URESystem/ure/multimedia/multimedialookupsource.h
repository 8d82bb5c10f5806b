#pragma once
// The library's multimedia as a subject index for the look-up dialog: the
// words of a multimedia set's dictionary are its entries, in the
// dictionary's sorted order, and each entry names the items the dictionary
// gives for that word.
//
// IMultimediaLookupSource is what the dialog asks; CMultimediaLookupSource
// answers it over one multimedia manager. A damaged dictionary or data file
// offers nothing: the source's operations let no library exception pass
// and answer empty or -1 instead. CMultimediaLookupDescriptor ties a source
// to the manager it was made from, named as the research objects name it.
// One thread (the user-interface thread).

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace ure {

class IMultimediaManager;

// One item that an entry names: its index in the set's data file and the
// second value the dictionary keeps with it.
struct CMultimediaLookupEntry {
  uint32_t item = 0;
  uint32_t value = 0;
};

// Entry texts carry markup: a text that starts with 0xFBE4 has two leading
// codes and one trailing code of it; 0xFBE4 0xFA34 marks an entry that
// matches regardless of case.
class CMultimediaKeyMaker {
 public:
  explicit CMultimediaKeyMaker(uint16_t language) : m_language(language) {}

  // Whether the text starts with the codes of a case-blind entry.
  static bool IsSpecial(const fenk::CFENKString& text);
  // The text without its markup.
  static fenk::CFENKString MakeDisplayText(const fenk::CFENKString& text);
  // What two texts are compared by: the displayed text in Unicode, in
  // capitals when `special` is set.
  std::u16string MakeKey(const fenk::CFENKString& text, bool special) const;

 private:
  uint16_t m_language;
};

class IMultimediaLookupIndex {
 public:
  virtual ~IMultimediaLookupIndex() = default;
  virtual uint32_t GetCount() = 0;
  // Empty for a row outside the index.
  virtual fenk::CFENKString GetEntryText(uint32_t row) = 0;
  // The first row that does not sort before the text; -1 when there is none.
  virtual int32_t FindEntry(const fenk::CFENKString& text) = 0;
  // Appends the items of the entry whose text is exactly this; their number.
  virtual uint32_t GetMultimediaList(const fenk::CFENKString& text,
                                     std::vector<CMultimediaLookupEntry>& list) = 0;
  virtual const CMultimediaKeyMaker& GetKeyMaker() = 0;
};

class IMultimediaLookupData {
 public:
  virtual ~IMultimediaLookupData() = default;
  virtual uint16_t GetLanguage() = 0;
  // The picture of the item's kind: 0 a sound, 1 a picture, 2 anything else.
  virtual int32_t GetItemImage(const CMultimediaLookupEntry& entry) = 0;
};

class IMultimediaLookupSource {
 public:
  virtual ~IMultimediaLookupSource() = default;
  // Whether the manager has data and a dictionary to look in, in a
  // language the system has.
  virtual bool IsAvailable() = 0;
  virtual IMultimediaLookupIndex& GetIndex() = 0;
  virtual IMultimediaLookupData& GetData() = 0;
  // May be empty.
  virtual fenk::CFENKString GetTitle() = 0;
};

// A source with the values that name its manager among the research
// objects' managers: whether it is included, the multimedia collection's
// name, the manager's index there, and the text and number the collection
// gives for it.
struct CMultimediaLookupDescriptor {
  uint8_t included = 0;
  fenk::CFENKString collectionName;
  int32_t managerIndex = -1;
  fenk::CFENKString text;
  int32_t number = 0;
  sgutil::TMngPointer<IMultimediaLookupSource> source;
};

class CMultimediaLookupSource final : public IMultimediaLookupSource,
                                      private IMultimediaLookupIndex,
                                      private IMultimediaLookupData {
 public:
  // An empty manager gives a source that is not available.
  explicit CMultimediaLookupSource(sgutil::TMngPointer<IMultimediaManager> manager);
  ~CMultimediaLookupSource() override;
  CMultimediaLookupSource(const CMultimediaLookupSource&) = delete;
  CMultimediaLookupSource& operator=(const CMultimediaLookupSource&) = delete;

  bool IsAvailable() override;
  IMultimediaLookupIndex& GetIndex() override { return *this; }
  IMultimediaLookupData& GetData() override { return *this; }
  fenk::CFENKString GetTitle() override;

 private:
  uint32_t GetCount() override;
  fenk::CFENKString GetEntryText(uint32_t row) override;
  int32_t FindEntry(const fenk::CFENKString& text) override;
  uint32_t GetMultimediaList(const fenk::CFENKString& text,
                             std::vector<CMultimediaLookupEntry>& list) override;
  const CMultimediaKeyMaker& GetKeyMaker() override { return m_keyMaker; }
  uint16_t GetLanguage() override { return m_language; }
  int32_t GetItemImage(const CMultimediaLookupEntry& entry) override;

  sgutil::TMngPointer<IMultimediaManager> m_manager;
  uint16_t m_language = 0;
  CMultimediaKeyMaker m_keyMaker{0};
};

}  // namespace ure
