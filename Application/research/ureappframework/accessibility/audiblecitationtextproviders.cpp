/*
 * Computes the text behind a link on demand and keeps it for later calls. Both providers take the
 * preferred Bible and the library from the objects provider and read the link's citations from the
 * document index through CitationsAt. One then lets the Bible run its verses through a document
 * builder, while the other has CAudibleBibleCitationFormatter speak the citations themselves.
 */
#include "ureappframework/accessibility/audiblecitationtextproviders.h"

#include <algorithm>
#include <vector>

#include "ure/collections/ilibrary.h"
#include "ure/records/documentindexcitations.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/accessibility/audiblebiblecitationformatter.h"
#include "ureappframework/composite/biblecitationdocumentbuilder.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/text/textfunctions.h"

namespace ureappframework::accessibility {

namespace {

constexpr char16_t kSpokenLineBreak = 0xFB68;
constexpr char16_t kSpokenFullStop = 2115;
constexpr uint32_t kOneCitationMaximumVerses = 50;

// Looks up the citations at the link's start position and copies only the CBibleCitation part of
// each entry, so the index's second value is dropped.
std::vector<fenk::CBibleCitation> CitationsAt(ure::IDocumentIndex& index,
                                              const fenk::CTextLink& link) {
  std::vector<ure::CDocumentIndexBibleCitation> entries;
  index.GetBibleCitationsAt(static_cast<int32_t>(link.GetStart()), entries);
  return {entries.begin(), entries.end()};
}

}  // namespace

CAudibleBibleCitationTextProvider::CAudibleBibleCitationTextProvider(
    const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    bool withVerseNumbers)
    : m_link(link), m_index(index), m_provider(provider), m_withVerseNumbers(withVerseNumbers) {}

CAudibleBibleCitationTextProvider::~CAudibleBibleCitationTextProvider() = default;

void CAudibleBibleCitationTextProvider::GetText(fenk::CFENKString& text) {
  if (!m_computed) {
    // An earlier call may have thrown halfway, leaving part of the text behind with m_computed
    // still false.
    m_text.clear();
    const sgutil::TMngPointer<ure::IBiblePublication> bible = m_provider->GetPreferredBible();
    const sgutil::TMngPointer<ure::ILibrary> library = m_provider->GetLibrary();
    if (bible != nullptr && library != nullptr) {
      const uint32_t options =
          CBibleCitationDocumentBuilder::kHeadingFirst | CBibleCitationDocumentBuilder::kStyle0 |
          CBibleCitationDocumentBuilder::kHeadingMarks |
          (m_withVerseNumbers ? CBibleCitationDocumentBuilder::kKeepVerseNumbers : 0u);
      const std::vector<fenk::CBibleCitation> citations = CitationsAt(*m_index, m_link);
      const uint16_t language = bible->GetLanguage();
      // A lone citation is written straight into m_text and limited to 50 verses. Several are
      // built one by one without a maximum, with a line break between them but none after the
      // last; with no citations the loop leaves the text empty.
      if (citations.size() == 1) {
        CBibleCitationDocumentBuilder builder(bible, library, language, &m_text, options, true,
                                              kOneCitationMaximumVerses, nullptr);
        bible->ProcessScriptureText(citations, builder);
      } else {
        for (size_t i = 0; i < citations.size(); ++i) {
          fenk::CFENKString verses;
          CBibleCitationDocumentBuilder builder(bible, library, language, &verses, options, true,
                                                CBibleCitationDocumentBuilder::kNoMaximum, nullptr);
          bible->ProcessScriptureText({citations[i]}, builder);
          ureapputil::ReplaceTextMarkers(verses);
          if (i > 0) m_text.push_back(kSpokenLineBreak);
          m_text += verses;
        }
      }
      // Paragraph-format codes the voice has no use for.
      std::erase_if(m_text, [](char16_t code) { return code == 0xFB65 || code == 0xFB66; });
    }
    // Set even when the Bible or library was missing, so the empty text is kept and a Bible chosen
    // later is not picked up by this object.
    m_computed = true;
  }
  text = m_text;
}

CAudibleMarginalReferenceTextProvider::CAudibleMarginalReferenceTextProvider(
    const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider)
    : m_link(link), m_index(index), m_provider(provider) {}

CAudibleMarginalReferenceTextProvider::~CAudibleMarginalReferenceTextProvider() = default;

void CAudibleMarginalReferenceTextProvider::GetText(fenk::CFENKString& text) {
  if (!m_computed) {
    m_text.clear();
    const sgutil::TMngPointer<ure::IBiblePublication> bible = m_provider->GetPreferredBible();
    const sgutil::TMngPointer<ure::ILibrary> library = m_provider->GetLibrary();
    if (bible != nullptr && library != nullptr) {
      // Built only once a Bible is known, since its language decides the spoken names and numbers.
      // If the constructor throws, m_computed stays false and the next call tries again.
      CAudibleBibleCitationFormatter formatter(bible->GetLanguage(), 0, false, false);
      for (const fenk::CBibleCitation& citation : CitationsAt(*m_index, m_link)) {
        fenk::CFENKString spoken;
        // Format is used rather than FormatCollection, so each citation is a sentence of its own
        // that repeats its book and chapter even when they match the one before.
        m_text += formatter.Format(spoken, citation);
        m_text.push_back(kSpokenFullStop);
        m_text.push_back(kSpokenLineBreak);
      }
    }
    m_computed = true;
  }
  text = m_text;
}

}  // namespace ureappframework::accessibility
