#pragma once
// The standard normalisers of a session: "find.standard", which the find
// compares text with, and "indexedword.standard", which the document
// indexes store words in. Both normalise cluster by cluster with the
// character information of the language at the position: lower case
// (unless option 1), then the language's sequence substitutions.
//
// The indexed-word normaliser also drops what an index leaves out: codes
// between the ignore brackets 0xFBA0 and 0xFBA1, special codes (0xFA00 to
// 0xFBFF) other than blanks unless option 0x10, attribute and style codes
// unless option 4, and codes of property 0x40; it writes blanks as 0xFB61
// unless option 8 and splits ligatures unless option 2. Urdu words
// (language 255) are then composed by the Urdu letter-run table.
//
// A step at a position whose language the session does not have
// available returns false without moving (next is left alone). The
// session (not owned) gives the scripts, character information and case
// conversion through the direct accessors; no state between steps; any
// thread may call.

#include <memory>
#include <mutex>
#include <string>

#include "fenkbase/conversion/ifenknormalize.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class CUrduData;

// Whether the name selects a standard normaliser: the kind alone, or
// followed by exactly ".standard".
bool IsStandardIndexedWordNormalizeName(const std::u16string& name);
bool IsStandardFindNormalizeName(const std::u16string& name);

class CStandardFENKNormalizeForFind : public IFENKNormalize {
 public:
  explicit CStandardFENKNormalizeForFind(sgutil::CSession* session) : m_session(session) {}

  std::u16string GetName() const override;
  std::u16string GetKind() const override;
  // Option 1: do not lower-case.
  bool NormalizeStep(TICharacterDataSource<CFENKString>& source, uint32_t position, uint32_t& next,
                     CFENKString& output, uint32_t options) override;

 private:
  sgutil::CSession* m_session;
};

class CStandardFENKNormalizeForIndexedWord : public IFENKNormalize {
 public:
  explicit CStandardFENKNormalizeForIndexedWord(sgutil::CSession* session);
  ~CStandardFENKNormalizeForIndexedWord() override;

  std::u16string GetName() const override;
  std::u16string GetKind() const override;
  // Options: 1 do not lower-case, 2 do not split ligatures, 4 keep
  // attribute and style codes, 8 keep blanks as they are, 0x10 keep special
  // codes.
  bool NormalizeStep(TICharacterDataSource<CFENKString>& source, uint32_t position, uint32_t& next,
                     CFENKString& output, uint32_t options) override;

 private:
  // The Urdu letter-run table, read from the unit on the first Urdu word.
  CUrduData& UrduData();
  void ComposeUrdu(CFENKString& output);

  sgutil::CSession* m_session;
  std::once_flag m_urduOnce;
  std::unique_ptr<CUrduData> m_urdu;
};

}  // namespace fenk
