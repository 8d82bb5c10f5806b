#pragma once
// The text-link providers the research document browser chains for its
// content:
//
// - CCombinedTextLinkProvider lists a primary provider's links, then a
//   secondary's, unsorted and with duplicates (both hear MarkLink);
// - CPublicationIndexTextLinkProvider adds, in Bible text, links of kind 7
//   over the chapter-number and verse-number texts that documents of the
//   library cite, merged by position with the base provider's links. Link
//   lists are cached per range (2000 ranges) and number lengths per
//   stretch (2500), first in first out; a followed link is reported marked
//   (flag 1) from then on, and only links of other kinds are passed on to
//   the base provider.
//
// Chapter and verse records come from the document index, a library file:
// a number text that runs past the document or ends before it starts
// gives no link. Every provider appends to the caller's vector. One thread.

#include <cstdint>
#include <utility>
#include <vector>

#include "fenkbrowser/model/textlink.h"
#include "sgutil/core/fifomappedcache.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class IDocument;
}

namespace ure {
class IDocumentIndex;
class ILibrary;
}  // namespace ure

namespace ureappframework {

// Which documents of the library cite a verse (verse 0: the chapter).
class IVerseCitations {
 public:
  struct SCitingDocument {
    uint32_t publication;
    uint32_t document;
    int32_t position;
    uint32_t verse;
  };
  virtual ~IVerseCitations() = default;
  virtual bool HasCitingDocuments(int32_t book, int32_t chapter, int32_t verse) = 0;
  // Appends.
  virtual void FindCitingDocuments(int32_t book, int32_t chapter, int32_t verse,
                                   std::vector<SCitingDocument>& documents) = 0;
};

// The library's verse citation index (made on the first question and kept
// per library); none for no library.
sgutil::TMngPointer<IVerseCitations> MakeLibraryVerseCitations(
    const sgutil::TMngPointer<ure::ILibrary>& library);

class CCombinedTextLinkProvider : public fenk::ITextLinkProvider {
 public:
  CCombinedTextLinkProvider(const sgutil::TMngPointer<fenk::ITextLinkProvider>& primary,
                            const sgutil::TMngPointer<fenk::ITextLinkProvider>& secondary);
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override;
  void MarkLink(const fenk::CTextLink& link) override;

 private:
  sgutil::TMngPointer<fenk::ITextLinkProvider> m_primary;
  sgutil::TMngPointer<fenk::ITextLinkProvider> m_secondary;
};

class CPublicationIndexTextLinkProvider : public fenk::ITextLinkProvider {
 public:
  static constexpr int32_t kPublicationIndexLink = 7;
  static constexpr uint32_t kLinkCacheSize = 2000;
  static constexpr uint32_t kLengthCacheSize = 2500;

  struct SMarkedRange {
    uint32_t start;
    uint32_t end;
    uint8_t flag;
  };

  // The book is the Bible book the document holds; 0 or below: none, and
  // no kind-7 links.
  CPublicationIndexTextLinkProvider(const sgutil::TMngPointer<IVerseCitations>& citations,
                                    const sgutil::TMngPointer<fenk::ITextLinkProvider>& base,
                                    const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                    const sgutil::TMngPointer<fenk::IDocument>& document,
                                    int32_t book);
  CPublicationIndexTextLinkProvider(const CPublicationIndexTextLinkProvider&) = delete;
  CPublicationIndexTextLinkProvider& operator=(const CPublicationIndexTextLinkProvider&) = delete;

  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override;
  void MarkLink(const fenk::CTextLink& link) override;
  // Cuts what the link overlaps out of the ranges and inserts the link's
  // range in order.
  static void RecordLinkRange(const fenk::CTextLink& link, std::vector<SMarkedRange>& ranges);

  // The byte length of [start, start + rawLength) without its trailing
  // codes 0xFA00..0xFBFF, clamped to the document.
  uint32_t MeasureTextLength(int32_t start, uint32_t rawLength) const;
  const sgutil::TMngPointer<IVerseCitations>& GetVerseCitations() const { return m_citations; }
  int32_t GetBook() const { return m_book; }
  uint32_t GetLinkCacheHits() const { return m_linkCache.GetHits(); }
  uint32_t GetLinkCacheMisses() const { return m_linkCache.GetMisses(); }

 private:
  class CTextLengthCache : public sgutil::TFIFOMappedCache<std::pair<int32_t, uint32_t>, uint32_t> {
   public:
    explicit CTextLengthCache(const CPublicationIndexTextLinkProvider& owner)
        : TFIFOMappedCache(kLengthCacheSize), m_owner(owner) {}

   protected:
    uint32_t Create(const std::pair<int32_t, uint32_t>& key) override {
      return m_owner.MeasureTextLength(key.first, key.second);
    }

   private:
    const CPublicationIndexTextLinkProvider& m_owner;
  };
  class CTextLinkCache : public sgutil::TFIFOMappedCache<std::pair<uint32_t, uint32_t>,
                                                         std::vector<fenk::CTextLink>> {
   public:
    explicit CTextLinkCache(CPublicationIndexTextLinkProvider& owner)
        : TFIFOMappedCache(kLinkCacheSize), m_owner(owner) {}

   protected:
    std::vector<fenk::CTextLink> Create(const std::pair<uint32_t, uint32_t>& key) override {
      std::vector<fenk::CTextLink> links;
      m_owner.GetLinksOverlappingRangeHelper(key.first, key.second, links);
      return links;
    }

   private:
    CPublicationIndexTextLinkProvider& m_owner;
  };

  void GetLinksOverlappingRangeHelper(uint32_t start, uint32_t end,
                                      std::vector<fenk::CTextLink>& links);
  // Appends {s, s + trimmed length, 7} when it overlaps [start, end) and
  // lies in the text.
  void AddNumberLink(int64_t s, int64_t rawLength, uint32_t start, uint32_t end,
                     std::vector<fenk::CTextLink>& links, int32_t chapter, int32_t verse);
  bool IsMarkedAt(uint32_t start) const;

  sgutil::TMngPointer<IVerseCitations> m_citations;
  sgutil::TMngPointer<fenk::ITextLinkProvider> m_base;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<fenk::IDocument> m_document;
  int32_t m_book;
  std::vector<SMarkedRange> m_marked;
  CTextLengthCache m_lengthCache{*this};
  CTextLinkCache m_linkCache{*this};
};

}  // namespace ureappframework
