#pragma once
// CFENKCharacterInfoProvider: the sentence finder's character tests for one
// FENK language, from the language's character data and a few codes with a
// fixed role. The character data come from the FENK system at construction
// (its exception when there is none) and are borrowed from it.

#include <cstdint>

#include "fenkbrowser/sentences/isgcharacterinfoprovidable.h"

namespace fenk {

class ILanguageCharacterInfo;

class CFENKCharacterInfoProvider : public ISGCharacterInfoProvidable {
 public:
  explicit CFENKCharacterInfoProvider(uint16_t language);

  bool IsClosingBracket(const CFENKString& character) override;
  bool IsDigitOrNumberSign(const CFENKString& character) override;
  bool IsLanguageClass2(const CFENKString& character) override;
  bool IsInLanguageList12(const CFENKString& character) override;
  bool HasScriptMapping1(const CFENKString& character) override;
  bool IsCase1(const CFENKString& character) override;
  bool IsOpeningBracket(const CFENKString& character) override;
  bool IsLanguageClass1(const CFENKString& character) override;
  bool IsFlaggedPunctuation(const CFENKString& character) override;
  bool IsSentenceEndMark(const CFENKString& character) override;
  bool IsSpecialSentenceEndMark(const CFENKString& character) override;
  bool IsWhiteSpace(const CFENKString& character) override;
  bool IsNonBreakingSpace(const CFENKString& character) override;
  bool IsHardBreak(const CFENKString& character) override;
  bool IsLanguageClass9(const CFENKString& character) override;
  bool IsReservedMark(const CFENKString& character) override;
  bool IsScriptClass27Or28(const CFENKString& character) override;
  bool IsScriptClass28(const CFENKString& character) override;
  bool IsNumberCharacter(const CFENKString& character) override;
  bool IsInList14WithoutFlag(const CFENKString& character) override;
  bool ContainsAttributeMarker(const CFENKString& character) override;

 private:
  uint16_t m_language;
  ILanguageCharacterInfo* m_characters;
};

}  // namespace fenk
