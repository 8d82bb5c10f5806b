/*
 * Turns a term into up to six spellings and asks the manager's dictionary for each, then filters
 * the candidates by the flag bytes of their records in the manager's data. Both searches start
 * with Forms, which checks that dictionary and data can be used and stores the data language; the
 * later flag reads and cleaning rely on that. The single search stops at its first accepted
 * candidate, while the collecting search gathers pairs and may skip the variant spellings.
 */
#include "ureapputil/lookup/multimediadictionarylookup.h"

#include <algorithm>

#include "ure/multimedia/imultimediamanager.h"
#include "ureapputil/text/textfunctions.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"

namespace ureapputil {

namespace dictionarylookup {

constexpr char16_t kFormSpanOpen = 0xFBE4;
constexpr char16_t kFormSpanClose = 0xFBE5;
constexpr char16_t kFormPlainSpan = 0xFA3D;
constexpr char16_t kFormUpperSpan = 0xFA34;
constexpr size_t kFormCount = 6;

// Works on its own copy, so the caller's term keeps its attribute codes for the forms built after
// it.
fenk::CFENKString FormWithoutAttributes(fenk::CFENKString text) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char16_t code) { return fenk::AllFenkAttributes(code); }),
             text.end());
  return text;
}

// Wraps the text in open code, style, text and close code: "ab" in the plain style becomes the
// five codes 0xFBE4, 0xFA3D, a, b, 0xFBE5.
fenk::CFENKString FormSpan(char16_t style, const fenk::CFENKString& text) {
  fenk::CFENKString span{kFormSpanOpen, style};
  span += text;
  span += kFormSpanClose;
  return span;
}

fenk::CFENKString FormUpper(fenk::CFENKString text, uint16_t language) {
  text.MakeUpper(language);
  return text;
}

}  // namespace dictionarylookup

using namespace dictionarylookup;

CMultimediaDictionaryLookup::CMultimediaDictionaryLookup(
    sgutil::TMngPointer<ure::IMultimediaManager> manager)
    : m_manager(std::move(manager)) {}

void CMultimediaDictionaryLookup::PrepareText(fenk::CFENKString& text, uint16_t language) {
  CleanLookupText(text, language);
}

std::vector<fenk::CFENKString> CMultimediaDictionaryLookup::Forms(const fenk::CFENKString& term) {
  if (m_manager == nullptr || !m_manager->HasData() || !m_manager->HasDictionary()) return {};
  const sgutil::TMngPointer<ure::IMultimediaDictionary> dictionary = m_manager->GetDictionary();
  const sgutil::TMngPointer<ure::IMultimediaData> data = m_manager->GetData();
  if (dictionary == nullptr || data == nullptr || dictionary->GetWordCount() == 0) return {};
  // Kept in the member because the searches clean the matched form with it after this call
  // returns.
  m_dataLanguage = data->GetLanguage();
  const uint16_t dictionaryLanguage = dictionary->GetLanguage();
  std::vector<fenk::CFENKString> forms;
  forms.reserve(kFormCount);
  fenk::CFENKString prepared = term;
  PrepareText(prepared, m_dataLanguage);
  // The push order is a contract: FindEntry prefers earlier forms, and FindEntries treats indexes
  // 0 to 2 as the term and 3 to 5 as its variant.
  forms.push_back(prepared);
  forms.push_back(FormSpan(kFormPlainSpan, FormWithoutAttributes(term)));
  forms.push_back(FormSpan(kFormUpperSpan, FormWithoutAttributes(FormUpper(term, m_dataLanguage))));
  const fenk::CFENKString variant = ExtractLanguageVariant(dictionaryLanguage, term);
  forms.push_back(variant);
  forms.push_back(FormSpan(kFormPlainSpan, FormWithoutAttributes(variant)));
  forms.push_back(
      FormSpan(kFormUpperSpan, FormWithoutAttributes(FormUpper(variant, m_dataLanguage))));
  return forms;
}

// Needs a manager whose data is present, which a non-empty result of Forms has shown. On false, a
// and c are left as they were.
bool CMultimediaDictionaryLookup::ItemFlags(uint32_t item, uint8_t& a, uint8_t& c) {
  const sgutil::TMngPointer<ure::IMultimediaData> data = m_manager->GetData();
  // A dictionary that names an item the data does not hold is library
  // data gone wrong: the candidate is passed over.
  if (item >= data->GetItemCount()) return false;
  uint32_t storageKind = 0;
  uint8_t b = 0;
  std::u16string first;
  std::u16string second;
  uint32_t id = 0;
  data->GetItemHeader(item, storageKind, a, b, c, first, second, id);
  return true;
}

bool CMultimediaDictionaryLookup::FindEntry(const fenk::CFENKString& term, uint32_t& item,
                                            fenk::CFENKString& matched) {
  const std::vector<fenk::CFENKString> forms = Forms(term);
  if (forms.empty()) return false;
  const sgutil::TMngPointer<ure::IMultimediaDictionary> dictionary = m_manager->GetDictionary();
  for (const fenk::CFENKString& form : forms) {
    CPairs candidates;
    dictionary->Lookup(form, candidates);
    for (const auto& [candidate, second] : candidates) {
      uint8_t a = 0;
      uint8_t c = 0;
      // The range check must come first, since the flags mean nothing when ItemFlags fails.
      if (!ItemFlags(candidate, a, c) || a != 0 || c != 0) continue;
      item = candidate;
      matched = form;
      CleanLookupText(matched, m_dataLanguage);
      return true;
    }
  }
  return false;
}

bool CMultimediaDictionaryLookup::FindEntry(const fenk::CFENKString& term, uint32_t& item) {
  fenk::CFENKString scratch;
  return FindEntry(term, item, scratch);
}

bool CMultimediaDictionaryLookup::FindEntries(const fenk::CFENKString& term, CPairs& pairs,
                                              fenk::CFENKString& matched) {
  const std::vector<fenk::CFENKString> forms = Forms(term);
  if (forms.empty()) return false;
  const sgutil::TMngPointer<ure::IMultimediaDictionary> dictionary = m_manager->GetDictionary();
  bool appended = false;
  // Starts at all six, so the variant forms are reached as long as the first three append nothing.
  size_t limit = kFormCount;
  for (size_t number = 0; number < limit && number < forms.size(); ++number) {
    CPairs candidates;
    dictionary->Lookup(forms[number], candidates);
    for (const auto& pair : candidates) {
      uint8_t a = 0;
      uint8_t c = 0;
      if (!ItemFlags(pair.first, a, c) || a != 1) continue;
      // A pair that several forms lead to is one item, shown once.
      if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end()) continue;
      pairs.push_back(pair);
      appended = true;
      // A text the caller passes in, or one set by an earlier form, is kept.
      if (matched.empty()) {
        matched = forms[number];
        CleanLookupText(matched, m_dataLanguage);
      }
      // A pair from form 1 lowers the limit to 3: form 2 is still asked, forms 3 to 5 are not.
      // Pairs already in the caller's list never get here, so they neither lower the limit nor
      // make the result true.
      limit = number < 3 ? 3 : kFormCount;
    }
  }
  return appended;
}

bool CMultimediaDictionaryLookup::FindEntries(const fenk::CFENKString& term, CPairs& pairs) {
  fenk::CFENKString scratch;
  return FindEntries(term, pairs, scratch);
}

}  // namespace ureapputil
