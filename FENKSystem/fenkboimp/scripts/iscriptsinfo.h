#pragma once
// IScriptsInfo: the FENK scripts of a session and, for every one of the
// 65,536 FENK codes, its script and its role in a character. FENK text is a
// run of 16-bit codes in which one character may take several: attribute
// codes and diacritics come first, and the character ends with a code of a
// script's range (a character end). One object per session, owned by the
// session's FENK configuration; read-only once built and used from any
// thread.
//
// A code run is a pointer to codes and a count.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptcoderange.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

// The attributes of one character, as AnalyzeCharacter finds them among
// its codes.
struct SCharacterAttributes {
  SCharacterAttributes() = default;
  SCharacterAttributes(bool italicFlag, bool boldFlag, bool superscriptFlag, bool subscriptFlag,
                       bool attributeFB53Flag, bool underlineFlag, bool doubleUnderlineFlag,
                       bool strikeThroughFlag, bool fourthStyleFlag)
      : italic(italicFlag),
        bold(boldFlag),
        superscript(superscriptFlag),
        subscript(subscriptFlag),
        attributeFB53(attributeFB53Flag),
        underline(underlineFlag),
        doubleUnderline(doubleUnderlineFlag),
        strikeThrough(strikeThroughFlag),
        fourthStyle(fourthStyleFlag) {}
  bool operator==(const SCharacterAttributes&) const = default;

  bool italic = false;
  bool bold = false;
  bool superscript = false;
  bool subscript = false;
  bool attributeFB53 = false;
  bool underline = false;
  bool doubleUnderline = false;
  bool strikeThrough = false;
  bool fourthStyle = false;
};

class IScriptsInfo {
 public:
  virtual ~IScriptsInfo() = default;

  virtual int GetScriptCount() = 0;
  // Scripts 29 and 43 are extension ranges of scripts 23 and 9.
  virtual bool IsNotExtensionScript(int script) = 0;
  virtual bool IsExtensionScript29(int script) = 0;
  virtual bool IsExtensionScript43(int script) = 0;
  // 23 for 29, 9 for 43, else the number; throws CInvalidScriptException
  // for a number at or past the script count.
  virtual int GetBaseScriptNumber(int script) = 0;
  // The number of the script of that name; false for an unknown name.
  virtual bool FindScriptNumber(const std::u16string& name, int& script) = 0;
  virtual bool FindScriptNumber(const CFENKString& name, int& script) = 0;

  // The number of codes of the first character of the run (the run's
  // length when no code ends a character), with its attributes; the codes
  // that are no attribute codes are copied to the destination while it has
  // room.
  virtual uint32_t AnalyzeCharacter(const char16_t* codes, uint32_t count,
                                    SCharacterAttributes& attributes, char16_t* destination,
                                    uint32_t capacity, uint32_t& destinationCount) = 0;
  virtual uint32_t AnalyzeCharacter(const char16_t* codes, uint32_t count,
                                    SCharacterAttributes& attributes) = 0;
  // The number of character ends in the run.
  virtual uint32_t CountCharacters(const char16_t* codes, uint32_t count) = 0;
  // The 1-based position of the first character end; 0 when there is none.
  virtual uint32_t GetFirstCharacterLength(const char16_t* codes, uint32_t count) = 0;
  // The number of codes of the last character; 0 for an empty run.
  virtual uint32_t GetLastCharacterLength(const char16_t* codes, uint32_t count) = 0;
  // Puts the codes of one character into their canonical order, in place.
  virtual void SortCharacterCodes(char16_t* codes, uint32_t count) = 0;

  virtual int GetBaseScriptOfCode(char16_t code) = 0;
  // Throws CInvalidScriptException for a code of no script.
  virtual int GetScriptOfCode(char16_t code) = 0;
  // Whether the range of the code's script maps the code
  // (IScriptCodeRange::GetNameOfCode) to `other`; false for a code of no
  // script.
  virtual bool IsCodeMappedTo(char16_t code, char16_t other) = 0;
  virtual bool IsCharacterEnd(char16_t code) = 0;
  // The diacritic kind (0, 2 or 8); true when it is not 0.
  virtual bool GetDiacriticKind(char16_t code, int& kind) = 0;
  virtual bool IsDiacritic(char16_t code) = 0;
  virtual bool IsDigitCode(char16_t code) = 0;
  virtual bool IsRangeMarkCode(char16_t code) = 0;
  // Whether the code belongs to a script.
  virtual bool HasScript(char16_t code) = 0;
  // Throw CInvalidScriptException for a number at or past the script
  // count; GetScript answers script 9 for 43.
  virtual sgutil::TMngPointer<IScriptCodeRange> GetScriptCodeRange(int script) = 0;
  virtual sgutil::TMngPointer<IScript> GetScript(int script) = 0;
};

}  // namespace fenk
