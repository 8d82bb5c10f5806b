/*
 * Turns a byte string into a small media set, topics and citations, has the two real field
 * providers compose documents from them, and checks what comes out. The fakes stand in for the
 * library: one media set listed twice, a librarian that answers by arithmetic and publications
 * that cannot be had. FuzzTopicsDocument fills them first, since the providers read them while
 * composing, and asks for links and line positions only afterwards. Links are followed into a
 * handler that merely counts. An input refused with the library's own exception passes; false
 * means a broken rule.
 */
#pragma once
// The body of the fuzz target testing/fuzz/topicsdocument_fuzz.cpp, kept here so
// that the tests run it too: the references and topics documents composed
// from random references and topic hits over a multimedia set of random
// items (kinds, sub-kinds, storage types, locations and tagged content
// blocks are all library data), and every link of the topics document
// followed. Byte 0 gives the set's item count, then three bytes per item
// (storage type, kind, sub-kind); byte 1 after them the count of topics,
// each with a hit count and five bytes per hit (kind, set index, item,
// record, spare); the rest is every item's tagged content. Beyond not
// failing: every link lies in the document and opens at most once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/documents/referencesdatafieldprovider.h"
#include "app/documents/topicsdatafieldprovider.h"
#include "app/internal/resultdocumenttext.h"
#include "contentproviderfakes.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "queryfakes/queryfakes.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/ureexceptions.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace topicsfuzzing {

// One item's header values as drawn from the input. GetItemHeader gives them out as storage kind,
// major type and minor type, in this order.
struct SItem {
  uint32_t type = 0;
  uint8_t kind = 0;
  uint8_t subKind = 0;
};

// A media set in which an item's id is its index and all items share one tagged block, so a single
// run of input bytes serves whichever item is read.
class CFuzzData : public ure::IMultimediaData {
 public:
  std::vector<SItem> items;
  std::vector<char> tagged;
  uint16_t GetLanguage() override { return 0; }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    // at() throws std::out_of_range for an index outside the set. The handlers further down catch
    // sgutil::CException only, so a bad index that the provider lets through ends the run instead
    // of passing as refused content.
    const SItem& item = items.at(index);
    storageKind = item.type;
    majorType = item.kind;
    minorType = item.subKind;
    thirdType = 0;
    firstText = u"\u0801\u0802";
    secondText.clear();
    id = index;
  }
  std::u16string GetItemLocation(uint32_t index) override {
    // Even items get a file address with a query and odd ones an internal link, so a set of two or
    // more items has both forms.
    return index % 2 == 0 ? u"file:///nowhere/a.pdf?x" : u"mmlink://x";
  }
  uint32_t GetItemDataSize(uint32_t) override { return 0; }
  uint32_t GetItemTaggedDataSize(uint32_t) override { return static_cast<uint32_t>(tagged.size()); }
  uint32_t ReadItemData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t ReadItemTaggedData(uint32_t, uint32_t offset, uint32_t count, void* buffer) override {
    // This test must come before the subtraction, which is unsigned and would wrap for an offset
    // past the end. With 10 bytes, offset 8 and count 5, the read gives the remaining 2.
    if (offset >= tagged.size()) return 0;
    const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(tagged.size()) - offset);
    std::copy_n(tagged.data() + offset, n, static_cast<char*>(buffer));
    return n;
  }
  uint32_t GetItemCount() override { return static_cast<uint32_t>(items.size()); }
  bool GetFirstItem(uint32_t& index) override {
    index = 0;
    return !items.empty();
  }
  bool GetNextItem(uint32_t index, uint32_t& next) override {
    // The next index is written even when there is none: with 3 items, index 2 gives 3 and false,
    // so callers must go by the result.
    next = index + 1;
    return next < items.size();
  }
  int32_t FindItemById(uint32_t id) override {
    return id < items.size() ? static_cast<int32_t>(id) : -1;
  }
};

class CFuzzManager : public ure::IMultimediaManager {
 public:
  int32_t GetKind() override { return 0; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return u"\u0801"; }
  fenk::CFENKString GetSymbol() override { return u"\u0802"; }
  bool HasData() override { return true; }
  bool HasIndex() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }
  sgutil::TMngPointer<CFuzzData> data{new CFuzzData};
};

class CFuzzObjects : public ureappframework::content_fakes::CObjects {
 public:
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override {
    ureapputil::CMultimediaManagerInfo info;
    info.manager = manager;
    // The same manager stands at positions 0 and 1, so both lead to the same items. Hits carry
    // signed bytes and can also name positions below or beyond these.
    return {info, info};
  }
  sgutil::TMngPointer<CFuzzManager> manager{new CFuzzManager};
};

// Counts what the links open.
class CCountingHandler : public ureappframework::IResearchDocumentOpenHandler {
 public:
  bool IsAccessibleMode() override { return false; }
  void OpenDocumentReference(const ObjectsPointer&, const ure::CDocumentTextReference&, int32_t,
                             int32_t, bool) override {
    ++opened;
  }
  void OpenDocumentReference(const ObjectsPointer&, const ure::CDocumentTextReference&) override {
    ++opened;
  }
  void OpenMultimedia(const ObjectsPointer&, const std::u16string&, const std::u16string&, int32_t,
                      int32_t) override {
    ++opened;
  }
  // Not counted, like the multiple targets and the two reports of something unavailable below. The
  // rule of at most one opening therefore covers documents, media, audio and addresses.
  void OpenImageMapLink(const ObjectsPointer&, const ureapputil::CMultimediaMapLinkInfo&,
                        const ManagerPointer&) override {}
  void PlayAudioItem(const ManagerPointer&, int32_t) override { ++opened; }
  void OpenMultipleTargets(const ObjectsPointer&, const std::u16string&) override {}
  void OpenUrlInput(const ObjectsPointer&, const std::u16string&, const std::u16string&) override {
    ++opened;
  }
  void OpenUrlInput(const std::u16string&, const std::u16string&) override { ++opened; }
  void ReportCitationNotAvailable(const sgutil::TMngPointer<ure::ILibrary>&,
                                  const ure::CPublicationCitationInfo&) override {}
  void ReportPublicationNotAvailable(uint16_t, const std::u16string&) override {}
  int opened = 0;
};

class CFuzzTopicsProvider : public CTopicsDataFieldProvider {
 public:
  using CTopicsDataFieldProvider::CTopicsDataFieldProvider;
  // Held by its concrete type so that the fuzz body can read the count; the provider gets this
  // same object whenever it asks for a handler.
  sgutil::TMngPointer<CCountingHandler> handler{new CCountingHandler};

 protected:
  sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> MakeOpenHandler(
      const sgutil::TMngPointer<sgmmutil::CWaveOutDevice>&) override {
    return handler;
  }
};

// Every other publication is missing.
class CFuzzLibrary : public ureappframework::content_fakes::CLanguageLibrary {
 public:
  CFuzzLibrary()
      : librarian([](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }) {
    librarian.resolve = [](const ure::CPublicationCitationInfo& citation,
                           std::vector<ure::CDocumentTextReference>& references) {
      // The identifier decides how many references a citation resolves to, from 0 to 39 for the
      // non-negative ones used here: 35 gives 35 and 51 gives 11. The second value runs through
      // -1, 0 and 1, so a negative one is among them as soon as there is any reference.
      for (int32_t i = 0; i < citation.GetIdentifier() % 40; ++i)
        references.emplace_back(i, i % 3 - 1, -1, -1);
      return true;
    };
  }
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>&, uint32_t) override {
    // Thrown for whatever publication is asked for, so the references document has to be composed
    // without a single one.
    SG_THROW(ure::CPublicationNotAvailableException, u"missing");
  }
  queryfakes::CScriptedLibrarian librarian;
};

class CFuzzBuilder {
 public:
  CFuzzBuilder() {
    sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
    // The storage must hold an empty document before the composite stream is laid over it. The
    // builder comes last, as it works on the finished stream; being declared after it, it is also
    // destroyed first.
    fenk::WriteEmptyFENKDocument(*storage, 80, 0);
    stream.Reset(new ureappframework::CCompositeDocumentStream(storage, 512, true, 0));
    stream->SetLanguage(0);
    builder = std::make_unique<ureappframework::CCompositeIndexedDocumentBuilder>(stream);
  }
  sgutil::TMngPointer<ureappframework::CCompositeDocumentStream> stream;
  std::unique_ptr<ureappframework::CCompositeIndexedDocumentBuilder> builder;
};

// False when a rule above was broken.
inline bool FuzzTopicsDocument(const uint8_t* data, size_t size) {
  size_t at = 0;
  // Reading past the end gives 0 instead of failing, so an input of any length is complete. An
  // empty one means no items and no topics.
  const auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  sgutil::TMngPointer<CFuzzObjects> objects(new CFuzzObjects);
  CFuzzData& media = *objects->manager->data;
  // The remainders keep the sets small and the values near the valid range: a first byte of 13
  // gives 5 items, and never more than 7 are made.
  for (uint8_t count = next() % 8, i = 0; i < count; ++i) {
    SItem item;
    item.type = next() % 5;
    item.kind = next() % 5;
    item.subKind = next() % 4;
    media.items.push_back(item);
  }
  ureapputil::CLookupItemList topics;
  ureapputil::CPublicationCitationItemList references;
  for (uint8_t count = next() % 5, t = 0; t < count; ++t) {
    ureapputil::CLookupItem topic;
    topic.keyText = u"\u0803";
    for (uint8_t hits = next() % 5, h = 0; h < hits; ++h) {
      ureapputil::CLookupHit hit;
      hit.kind = next() % 4;
      // The cast to a signed byte makes 0xFF into -1, so indexes below zero reach the provider as
      // well as ones that are too large. The kind stays within 0 to 3.
      hit.value5 = static_cast<int8_t>(next());
      hit.value6 = static_cast<int8_t>(next());
      hit.value8 = static_cast<int8_t>(next());
      hit.value1 = static_cast<int8_t>(next());
      topic.hits.push_back(hit);
    }
    topics.push_back(topic);
    ureapputil::CPublicationCitationItem reference;
    reference.text = u"\u0804";
    ure::CPublicationCitationInfo citation;
    // Mixes the hit count with the topic's number so that the citations differ in length: 2 hits
    // in topic 1 give 2 * 17 + 1 = 35.
    citation.SetIdentifier(static_cast<int32_t>(topic.hits.size() * 17 + t));
    reference.citations.push_back(citation);
    references.push_back(reference);
  }
  // Takes whatever the counts and hits left over, possibly nothing, so it has to follow the last
  // call of next.
  media.tagged.assign(data + std::min(at, size), data + size);

  const fenk::CFENKString text(u"\u0805");
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> provider(objects);
  CFuzzTopicsProvider topicsProvider(nullptr, platform::kNoWindow, &topics, nullptr, provider,
                                     &text, 0, {});
  CFuzzBuilder topicsDocument;
  try {
    topicsProvider.ProvideDataField(resultdocument::BodyFieldName(), *topicsDocument.builder);
  } catch (const sgutil::CException&) {
    // Content blocks the reader refuses end the composition, as in the view.
    return true;
  }
  const uint32_t end = topicsDocument.builder->GetTextEnd();
  std::vector<fenk::CTextLink> links;
  // Asks for a range reaching past the text's end, so that a link straying beyond it is found and
  // then rejected below.
  topicsProvider.GetLinksOverlappingRange(0, end + 2, links);
  for (const fenk::CTextLink& link : links) {
    if (link.GetStart() >= link.GetEnd() || link.GetEnd() > end) return false;
    // Taken anew for each link, as the handler counts over the whole run. The comparison also
    // follows a link that threw, so one that opened twice before failing is still caught.
    const int before = topicsProvider.handler->opened;
    try {
      topicsProvider.LinkSelected(link);
    } catch (const sgutil::CException&) {
      // A content block the reader refuses opens nothing.
    }
    if (topicsProvider.handler->opened > before + 1) return false;
  }

  sgutil::TMngPointer<ure::ILibrary> library(new CFuzzLibrary);
  CReferencesDataFieldProvider referencesProvider(&references, library, &text, 0, 0);
  CFuzzBuilder referencesDocument;
  // Stands outside any try, unlike the topics document: the provider has to deal with the missing
  // publications itself, or the exception leaves this function.
  referencesProvider.ProvideDataField(resultdocument::BodyFieldName(), *referencesDocument.builder);
  const std::vector<int32_t> lines = referencesProvider.GetLinePositions();
  // One position fewer than there are references: 4 references must give 3. An empty list is let
  // through separately, since a size plus one can never equal 0.
  return references.empty() || lines.size() + 1 == references.size();
}

}  // namespace topicsfuzzing
