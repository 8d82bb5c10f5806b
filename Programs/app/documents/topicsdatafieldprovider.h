#pragma once
// CTopicsDataFieldProvider: writes the body of the research area's topics
// document ("Nachschlagewerke"): for every topic the lookup found, its
// heading and one line per hit: a link to a document of a reference work,
// to the place in a reference work that discusses a Bible verse, or to a
// multimedia item of the library (an audio recording, a picture or video
// collection, a document file). A query without topics gets a sentence
// that says so and the query.
//
// The links to multimedia items (kinds 100 audio, 101 collection, 102
// file) are the provider's own: it gives them to the topics browser as its
// link provider, remembers the followed ones as visited, and opens them
// when selected; every link event goes first to the browser's own
// listener. The view reads the entry positions (where an icon or
// adornment goes, and the kind of it) and the line positions (the end of
// every topic but the last).
//
// The view makes one per composition; the browser keeps it while it shows
// the document. The topics, the text and the browser belong to the view
// and must outlive the provider; the hits read during LinkSelected are
// checked against the topics as they are then. Audio plays on the device
// the view hands in (may be empty: the open handler then decides). A hit
// whose publication is not available, or whose multimedia set is not one
// of the library's, writes nothing. Other exceptions of the library, the
// formatters and the builder pass. User-interface thread only.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/model/textlink.h"
#include "platform/windows/window.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/browser/iresearchdocumentopenhandler.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"
#include "ureapputil/lookup/lookupitems.h"

namespace fenk {
class IBibleCitationFormatter;
}
namespace ure {
class IMultimediaManager;
class IReferenceWorkCollection;
}  // namespace ure
namespace ureapputil {
class IResearchObjectsProvider;
}

class CTopicsDataFieldProvider
    : public ureappframework::CCompositeIndexedDocumentBuilder::IDataFieldProvider,
      public fenk::ITextLinkEventListener,
      public fenk::ITextLinkProvider {
 public:
  // Link kinds of the provider's own links.
  static constexpr int32_t kAudioLink = 100;
  static constexpr int32_t kCollectionLink = 101;
  static constexpr int32_t kFileLink = 102;
  // Entry kinds: 0 a document or verse, 1 audio, 2 a picture collection,
  // 3 a document file, 4 a document file of sections.
  struct SEntryPosition {
    int32_t position = 0;
    int32_t kind = 0;
  };

  // browserListener: the topics browser's own link listener (not owned);
  // browserWindow: its window, whose frame owns what the links open.
  CTopicsDataFieldProvider(
      fenk::ITextLinkEventListener* browserListener, platform::WindowHandle browserWindow,
      const ureapputil::CLookupItemList* topics, ure::IReferenceWorkCollection* referenceWorks,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& researchObjects,
      const fenk::CFENKString* text, int32_t citationFormatFlags,
      const sgutil::TMngPointer<sgmmutil::CWaveOutDevice>& waveOutDevice);
  ~CTopicsDataFieldProvider() override;
  CTopicsDataFieldProvider(const CTopicsDataFieldProvider&) = delete;
  CTopicsDataFieldProvider& operator=(const CTopicsDataFieldProvider&) = delete;

  void ProvideDataField(const fenk::CFENKString& fieldName,
                        ureappframework::CCompositeIndexedDocumentBuilder& builder) override;

  std::vector<SEntryPosition> GetEntryPositions() const { return m_entryPositions; }
  std::vector<int32_t> GetLinePositions() const { return m_linePositions; }
  bool HasContent() const { return m_hasContent; }

  // --- fenk::ITextLinkProvider: the multimedia links ---
  // Audio links first, then collection links, then file links, each in the
  // order written.
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override;
  void MarkLink(const fenk::CTextLink& link) override;

  // --- fenk::ITextLinkEventListener ---
  void LinkEntered(const fenk::CTextLink& link, const sggui::CPoint& point) override;
  void LinkExited(const fenk::CTextLink& link, const sggui::CPoint& point) override;
  // The browser's listener first; a multimedia link is then marked visited
  // and opened.
  void LinkSelected(const fenk::CTextLink& link) override;
  void LinkMouseMoved(const fenk::CTextLink& link, const sggui::CPoint& point) override;
  void LinkMouseDown(const fenk::CTextLink& link, const sggui::CPoint& point) override;

  // The address a document-file location opens: the file of a "file://"
  // location (without its query), with the viewer's parameters when the
  // file exists; empty for another form. A record with a named destination
  // or a page adds them.
  struct SDocumentRecord {
    bool present = false;
    std::u16string namedDestination;
    uint32_t page = 0;
    fenk::CFENKString title;
  };
  static std::u16string DocumentAddress(const std::u16string& location, uint8_t itemType,
                                        const SDocumentRecord& record);

 protected:
  // The handler that opens a selected multimedia link (tests replace it).
  virtual sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> MakeOpenHandler(
      const sgutil::TMngPointer<sgmmutil::CWaveOutDevice>& device);

 private:
  struct SLinkRanges {
    std::vector<int32_t> starts;
    std::vector<int32_t> ends;
  };
  struct SItemHeader {
    uint32_t type = 0;
    uint8_t kind = 0;
    uint8_t subKind = 0;
    std::u16string title;
  };

  void WriteDocumentHit(ureappframework::CCompositeIndexedDocumentBuilder& builder,
                        uint16_t language, const ureapputil::CLookupHit& hit,
                        fenk::IBibleCitationFormatter* formatter);
  void WriteMultimediaHit(ureappframework::CCompositeIndexedDocumentBuilder& builder,
                          uint16_t language, const ureapputil::CLookupHit& hit, int32_t topic,
                          int32_t hitIndex);
  sgutil::TMngPointer<ure::IMultimediaManager> ManagerOf(const ureapputil::CLookupHit& hit);
  static bool ReadHeader(ure::IMultimediaManager& manager, int32_t item, SItemHeader& header);
  static SDocumentRecord ReadRecord(ure::IMultimediaManager& manager, int32_t item, int32_t record);
  const ureapputil::CLookupHit* HitOfLink(int32_t start) const;
  SLinkRanges* RangesOf(int32_t kind);

  fenk::ITextLinkEventListener* m_browserListener;
  platform::WindowHandle m_browserWindow;
  const ureapputil::CLookupItemList* m_topics;
  ure::IReferenceWorkCollection* m_referenceWorks;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  const fenk::CFENKString* m_text;
  // Kept for the caller; nothing written depends on it.
  [[maybe_unused]] int32_t m_citationFormatFlags;
  bool m_hasContent = true;
  std::vector<SEntryPosition> m_entryPositions;
  std::vector<int32_t> m_linePositions;
  SLinkRanges m_audioLinks;
  SLinkRanges m_collectionLinks;
  SLinkRanges m_fileLinks;
  // A link's start: the topic and the hit it opens.
  std::map<int32_t, std::pair<int32_t, int32_t>> m_linkTargets;
  sgutil::TMngPointer<sgmmutil::CWaveOutDevice> m_waveOutDevice;
  // The starts of the links followed.
  std::set<uint32_t> m_visited;
};
