#pragma once
// Several multimedia items of one manager shown as a generated list: a
// title, then one line per item (its title, or for a picture with labelled
// regions "title : region label"), an audio or picture mark in front of
// each audio and picture line, and a link over it (kind 100 audio, 101
// picture). Selecting a line plays its audio item or opens its picture.
//
// - CMultimediaMultipleDataFieldProvider writes the lines and records each
//   line's link with the index of its own item, so that a line never
//   stands for a neighbour's item; an item whose information cannot be
//   read gets no line; a region number the picture's map lacks shows the
//   title in its place.
// - CMultimediaMultipleTextLinkProvider lays the links over the page.
// - CMultimediaMultipleLinkEventListener passes every event to the
//   browser's listener first, then plays or opens the line's item through
//   the open handler.
// - CMultimediaMultipleBrowserContentProvider builds the page in its
//   constructor and keeps every listener it registers while it lives.
//
// User-interface thread only.

#include <cstdint>
#include <vector>

#include "fenkbrowser/model/textlink.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/browser/textlinkproviders.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"
#include "ureappframework/content/forwardingtextlinkeventlistener.h"
#include "ureappframework/content/generatedpagecontentprovider.h"

namespace ureappframework {

class CMultimediaMultipleDocumentEditorInput;

enum EMultimediaListLinkKind : int32_t {
  kMultimediaListAudio = 100,
  kMultimediaListPicture = 101,
};

// One line's link: [start, end) in bytes of the generated text, its kind
// and the index of its item in the input's list.
struct SMultimediaLineLink {
  uint32_t start;
  uint32_t end;
  uint32_t kind;
  uint32_t item;
};

class CMultimediaMultipleDataFieldProvider
    : public CCompositeIndexedDocumentBuilder::IDataFieldProvider,
      public CCompositeIndexedDocumentBuilder::IDocumentSegmentListener {
 public:
  using Item = std::pair<int32_t, int32_t>;

  CMultimediaMultipleDataFieldProvider(const sgutil::TMngPointer<ure::IMultimediaManager>& manager,
                                       std::vector<Item> items);

  // The body field writes the lines; other names write nothing.
  void ProvideDataField(const fenk::CFENKString& fieldName,
                        CCompositeIndexedDocumentBuilder& builder) override;
  void SegmentStarted(uint32_t, uint32_t, uint32_t) override {}

  const std::vector<SMultimediaLineLink>& GetLinks() const { return m_links; }
  static const fenk::CFENKString& BodyFieldName();

 private:
  // The line of an item in FENK codes, and its major type; false when the
  // item's information cannot be read.
  bool ItemLine(const Item& item, uint16_t language, fenk::CFENKString& line, uint8_t& major);

  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
  std::vector<Item> m_items;
  std::vector<SMultimediaLineLink> m_links;
};

class CMultimediaMultipleTextLinkProvider : public fenk::ITextLinkProvider {
 public:
  explicit CMultimediaMultipleTextLinkProvider(std::vector<SMultimediaLineLink> links)
      : m_links(std::move(links)) {}

  // Appends the lines' links overlapping [start, end); a followed one
  // carries flag 1.
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override;
  void MarkLink(const fenk::CTextLink& link) override;

 private:
  std::vector<SMultimediaLineLink> m_links;
  std::vector<CPublicationIndexTextLinkProvider::SMarkedRange> m_marked;
};

class CMultimediaMultipleLinkEventListener : public CForwardingTextLinkEventListener {
 public:
  using Item = std::pair<int32_t, int32_t>;

  // The browser's listener and the open handler are not owned and outlive
  // the listener; either may be null.
  CMultimediaMultipleLinkEventListener(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
      const sgutil::TMngPointer<ure::IMultimediaManager>& manager, std::vector<Item> items,
      std::vector<SMultimediaLineLink> links,
      const sgutil::TMngPointer<fenk::ITextLinkProvider>& textLinks,
      fenk::ITextLinkEventListener* browserListener, IResearchDocumentOpenHandler* openHandler);

  void LinkSelected(const fenk::CTextLink& link) override;

 private:
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects;
  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
  std::vector<Item> m_items;
  std::vector<SMultimediaLineLink> m_links;
  sgutil::TMngPointer<fenk::ITextLinkProvider> m_textLinks;
  IResearchDocumentOpenHandler* m_openHandler;
};

class CMultimediaMultipleBrowserContentProvider : public CGeneratedPageContentProvider {
 public:
  // Throws sgutil::CException when the input holds no multimedia list;
  // errors of the builder pass.
  explicit CMultimediaMultipleBrowserContentProvider(appframework::IEditorInput* input);
  CMultimediaMultipleBrowserContentProvider(const CMultimediaMultipleBrowserContentProvider&) =
      delete;
  CMultimediaMultipleBrowserContentProvider& operator=(
      const CMultimediaMultipleBrowserContentProvider&) = delete;

  // "MULTIPLE_MULTIMEDIA_ITEMS_TITLE" in the library's language.
  fenk::CFENKString GetTitle() override;
  // Registers the lines' listener and puts the marks in front of the lines.
  void AttachToBrowser(fenk::IBrowserModel* adornments, fenk::IBrowserView* view,
                       fenk::IBrowserController* linkEvents,
                       fenk::ITextLinkEventListener* browserListener,
                       IResearchDocumentOpenHandler* openHandler) override;

  const std::vector<SMultimediaLineLink>& GetLinks() const { return m_links; }

 private:
  CMultimediaMultipleDocumentEditorInput* m_input = nullptr;
  std::vector<sgutil::TMngPointer<CMultimediaMultipleLinkEventListener>> m_linkListeners;
  std::vector<SMultimediaLineLink> m_links;
};

}  // namespace ureappframework
