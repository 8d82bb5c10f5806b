#pragma once
// The document editor's Multimedia command: the pictures, audio and video
// of the installed multimedia sets that belong to the place of the
// selection (as the editor would publish it to other windows), opened
// together in the multimedia viewer editor. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "researchbrowserplugin/editors/researchdocumentbrowsereditorcommands.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace ure {
class IResearchConfiguration;
}

namespace ureapputil {
class CSynchronizationEvent;
}

namespace researchbrowserplugin {

namespace multimedia {

// The place a selection names: its page, Bible book (-1 outside a Bible),
// chapters and verses, the numbered paragraph and the paragraphs (counted
// from 0) of the document the references are looked up for.
struct SPlace {
  int32_t page = -1;
  int32_t book = -1;
  int32_t chapter = -1;
  int32_t verse = -1;
  int32_t lastChapter = -1;
  int32_t lastVerse = -1;
  int32_t paragraphExtra = -1;
  int32_t documentId = -1;
  int32_t firstParagraph = -1;
  int32_t lastParagraph = -1;
};

// The place of a synchronization event: the source document and its
// paragraphs when the event names one, else the target's.
SPlace PlaceOf(const ureapputil::CSynchronizationEvent& event);

// Whether a reference of a multimedia index belongs to the place: by
// chapter (kind 0), verse (1), page (2), numbered paragraph (3), paragraph
// range (4) or always (7); other kinds never do.
bool Matches(const ure::CMultimediaIndexEntry& reference, const SPlace& place);

// The references that match the place, one entry per item in the order
// first found, each media id once, named by the collection and manager.
std::vector<ureappframework::CMultipleMultimediaEditorInput::SEntry> GroupMatches(
    const std::vector<ure::CMultimediaIndexEntry>& references, const SPlace& place,
    const std::u16string& collection, const std::u16string& manager);

// Of every manager with an index in every multimedia collection of the
// configuration, the references under the place's Bible book (1 to 66)
// and document that match it, one entry per item in the order found, each
// media id once.
std::vector<ureappframework::CMultipleMultimediaEditorInput::SEntry> Gather(
    ure::IResearchConfiguration& configuration, const SPlace& place);

// Whether any manager's index holds references for the document.
bool HasReferences(ure::IResearchConfiguration& configuration, int32_t documentId);

}  // namespace multimedia

class CResearchDocumentBrowserEditor::CMultimediaAction : public CEditorAction {
 public:
  using CEditorAction::CEditorAction;
  // Enabled exactly when the content's document has references in some
  // multimedia index.
  void Update();
  // Content that names no place (no event) opens nothing, as does a place
  // nothing belongs to; otherwise the viewer opens later, on the loop.
  void Run() override;
};

}  // namespace researchbrowserplugin
