#pragma once
// CELQBibleInfo: the shape of the "ELQ" Bible version, read from the FENK
// system file "EBIBLE" under the data-access key "CONSTANTS" of a session:
// a FENK string file whose entry 0 lists the Psalms that have a
// superscription, one 16-bit chapter number each, and whose entry b (1 to
// 66) holds one 16-bit verse count per chapter of book b
// (docs/formats/bible.md).
//
// The constructor reads the file whole and registers it as a critical file
// of the session, or throws: the data access's exceptions for a missing
// file, the document reader's for a malformed one (a file with fewer than
// 67 entries among them), sgutil::CFormatException for more than 150
// superscriptions. Afterwards the object never changes.

#include <array>
#include <cstdint>
#include <vector>

#include "fenkboimp/bible/ibibleinfo.h"

namespace sgutil {
class CSession;
}

namespace fenk {

inline constexpr char16_t kELQVersionName[] = u"ELQ";
inline constexpr uint32_t kELQBookCount = 66;
inline constexpr uint32_t kPsalmsBook = 19;

class CELQBibleInfo : public IBibleInfo {
 public:
  explicit CELQBibleInfo(sgutil::CSession* session);
  ~CELQBibleInfo() override;
  CELQBibleInfo(const CELQBibleInfo&) = delete;
  CELQBibleInfo& operator=(const CELQBibleInfo&) = delete;

  uint32_t GetBookCount() const override { return kELQBookCount; }
  uint32_t GetChapterCount(uint32_t book) const override;
  uint32_t GetVerseCount(uint32_t book, uint32_t chapter) const override;
  uint32_t GetSuperscriptionBook() const override { return kPsalmsBook; }
  bool HasSuperscription(uint32_t chapter) const override;

 private:
  const std::vector<uint16_t>& Book(uint32_t book) const;

  std::vector<uint16_t> m_superscriptions;
  // Index book - 1: the verse count of each chapter.
  std::array<std::vector<uint16_t>, kELQBookCount> m_books;
};

}  // namespace fenk
