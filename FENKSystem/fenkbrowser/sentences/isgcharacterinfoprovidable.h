#pragma once
// ISGCharacterInfoProvidable: the character tests a sentence finder judges
// text with. Each takes the codes of one character and looks at its last
// code, except ContainsAttributeMarker, which looks at all of them. An
// empty string throws std::out_of_range ("invalid string position").

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class ISGCharacterInfoProvidable {
 public:
  virtual ~ISGCharacterInfoProvidable() = default;

  virtual bool IsClosingBracket(const CFENKString& character) = 0;
  virtual bool IsDigitOrNumberSign(const CFENKString& character) = 0;
  virtual bool IsLanguageClass2(const CFENKString& character) = 0;
  virtual bool IsInLanguageList12(const CFENKString& character) = 0;
  virtual bool HasScriptMapping1(const CFENKString& character) = 0;
  virtual bool IsCase1(const CFENKString& character) = 0;
  virtual bool IsOpeningBracket(const CFENKString& character) = 0;
  virtual bool IsLanguageClass1(const CFENKString& character) = 0;
  virtual bool IsFlaggedPunctuation(const CFENKString& character) = 0;
  // IsSpecialSentenceEndMark or IsFlaggedPunctuation.
  virtual bool IsSentenceEndMark(const CFENKString& character) = 0;
  virtual bool IsSpecialSentenceEndMark(const CFENKString& character) = 0;
  virtual bool IsWhiteSpace(const CFENKString& character) = 0;
  virtual bool IsNonBreakingSpace(const CFENKString& character) = 0;
  virtual bool IsHardBreak(const CFENKString& character) = 0;
  virtual bool IsLanguageClass9(const CFENKString& character) = 0;
  virtual bool IsReservedMark(const CFENKString& character) = 0;
  virtual bool IsScriptClass27Or28(const CFENKString& character) = 0;
  virtual bool IsScriptClass28(const CFENKString& character) = 0;
  virtual bool IsNumberCharacter(const CFENKString& character) = 0;
  virtual bool IsInList14WithoutFlag(const CFENKString& character) = 0;
  virtual bool ContainsAttributeMarker(const CFENKString& character) = 0;
};

}  // namespace fenk
