/*
 * Answers whether a line may break around a code. The constructor copies four lists out of the
 * texts shared per language, and three of the queries are plain searches in one list. IsBreakAfter
 * first asks the scripts information and turns to its list only when no script rule has allowed
 * the break.
 */
#include "fenkboimp/languages/suggestedlinebreakinfo.h"

#include <array>
#include <string>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/languagetextfile.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgdas/istreambuffercreator.h"

namespace fenk {

namespace {

constexpr char16_t kFileName[] = u"LINE_BRE.AK";
constexpr int kSpecialScript = 26;

// The lists of entries 1 to 4 of a language.
struct SLists {
  std::array<CFENKString, 4> lists;
};

// Returns an object even when the file is unavailable: the entries then stay empty and so do all
// four lists.
sgutil::TMngPointer<SLists> ReadLists(uint16_t language) {
  std::vector<std::u16string> entries;
  try {
    entries = internal::ReadLanguageTextFile(language, kFileName);
  } catch (const sgdas::CStreamBufferCreatorBufferNotAvailableException&) {
    // No file: the language has no rules of its own.
  }
  sgutil::TMngPointer<SLists> lists(new SLists());
  // Entry 0 is skipped, so entry 1 fills list 0. A file of three entries fills lists 0 and 1 and
  // leaves the others empty.
  for (std::size_t entry = 1; entry <= 4 && entry < entries.size(); ++entry) {
    lists->lists[entry - 1] = entries[entry];
  }
  return lists;
}

bool Contains(const CFENKString& list, char16_t code) {
  return list.find(code) != CFENKString::npos;
}

// The blanks after which a line does not break of itself.
bool IsNonBreakingSpecialCode(char16_t code) {
  switch (code) {
    case 0xFB58:
    case 0xFB5A:
    case 0xFB5C:
    case 0xFB5E:
    case 0xFB60:
    case 0xFB62:
    case 0xFB6C:
      return true;
    default:
      return false;
  }
}

}  // namespace

CSuggestedLineBreakInfo::CSuggestedLineBreakInfo(uint16_t language) : m_language(language) {
  const sgutil::TMngPointer<SLists> shared =
      internal::SharedLanguageTexts<SLists>(language, ReadLists);
  // The order here follows the file's entries, not the member declarations, where m_noBreakBefore
  // comes first.
  m_noBreakAfter = shared->lists[0];
  m_noBreakBefore = shared->lists[1];
  m_breakBefore = shared->lists[2];
  m_breakAfter = shared->lists[3];
}

bool CSuggestedLineBreakInfo::IsNoBreakAfter(char16_t code) const {
  return Contains(m_noBreakAfter, code);
}

bool CSuggestedLineBreakInfo::IsNoBreakBefore(char16_t code) const {
  return Contains(m_noBreakBefore, code);
}

bool CSuggestedLineBreakInfo::IsBreakBefore(char16_t code) const {
  return Contains(m_breakBefore, code);
}

// The script rules can only add breaks: a code they do not settle, such as a non-breaking blank
// whose script is outside group B, is still looked up in the list.
bool CSuggestedLineBreakInfo::IsBreakAfter(char16_t code) const {
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  if (scripts.HasScript(code)) {
    const int script = scripts.GetBaseScriptOfCode(code);
    if (script == kSpecialScript && !IsNonBreakingSpecialCode(code)) return true;
    // The script object may be null; the list then decides.
    const sgutil::TMngPointer<IScript> object = scripts.GetScript(script);
    if (object != nullptr && object->IsInScriptGroupB()) return true;
  }
  return Contains(m_breakAfter, code);
}

sgutil::TMngPointer<ISuggestedLineBreakInfo>
CSuggestedLineBreakInfoFactory::CreateSuggestedLineBreakInfo(uint16_t language) const {
  return sgutil::TMngPointer<ISuggestedLineBreakInfo>(new CSuggestedLineBreakInfo(language));
}

}  // namespace fenk
