/*
 * Keeps a text, its language and its single-block flag as given at construction and answers the
 * interface's three getters straight from them; nothing is computed, and no method here changes
 * them later.
 */
#pragma once
// CBasicContextTextProvider: a context text given as it stands.

#include "fenkapputil/icontexttextprovider.h"

namespace fenkapputil {

class CBasicContextTextProvider : public IContextTextProvider {
 public:
  CBasicContextTextProvider(fenk::CFENKString text, int32_t language, bool singleBlock)
      : m_text(std::move(text)), m_language(language), m_singleBlock(singleBlock) {}

  fenk::CFENKString GetText() override { return m_text; }
  int32_t GetLanguage() override { return m_language; }
  bool IsSingleBlock() override { return m_singleBlock; }

 private:
  fenk::CFENKString m_text;
  int32_t m_language;
  bool m_singleBlock;
};

}  // namespace fenkapputil
