/*
 * Lets a test implement a large library interface by deriving from a stub and overriding just the
 * operations its code calls. The operations left alone end in Unused, which throws, so an
 * unexpected call shows up as an exception and not as an invented zero or empty string.
 * TStubCollection sits between an interface and its stub and fills in the collection operations
 * that the library and the objects provider have in common. The stubs hold no state and ask for no
 * order of calls; data that a test wants to serve lives in its own subclass.
 */
#pragma once
// Stand-ins for a library, its index, its card catalogue and its cards, a
// publication source, a document index and a document:
// every operation fails the test unless a test's subclass answers it.

#include <stdexcept>
#include <string>
#include <vector>

#include "fenkbase/document/document.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibraryindex.h"
#include "ure/library/ipublicationcard.h"
#include "ure/search/idocumentindex.h"

namespace stubs {

using namespace ure;
using namespace fenk;

// The noreturn attribute is what lets operations with a return type consist of this call alone: no
// path reaches their end, so no value has to be made up. It is inline because the header may be
// included by several source files of one program.
[[noreturn]] inline void Unused() {
  // GoogleTest reports an exception that leaves the test body as a failure and prints this text.
  // The text is the same for all operations, so finding the one that was called takes a stack
  // trace or a breakpoint here.
  throw std::logic_error("an operation the test does not expect");
}

// The operations of a publication collection, below either interface.
template <class Base>
class TStubCollection : public Base {
 public:
  // Base is a template parameter, so override is checked only when a stub derives from an
  // instance: an interface without this exact operation stops the build there. The parameters are
  // unnamed throughout because nothing reads them.
  bool FindDocument(uint16_t, uint32_t, CDocumentReference&) override { Unused(); }
  // A returned reference needs an object to refer to, and a stub has none; throwing avoids having
  // to keep a dummy one.
  CDocumentReference& MakeDocumentReference(CDocumentReference&, uint32_t, int32_t) override {
    Unused();
  }
  // The collection comes third here but first in ImportDocumentReference, so an override cannot be
  // copied from one to the other unchanged.
  bool TranslateDocumentReference(uint32_t, int32_t, IPublicationCollection&,
                                  CDocumentReference&) override {
    Unused();
  }
  bool ImportDocumentReference(IPublicationCollection&, uint32_t, int32_t,
                               CDocumentReference&) override {
    Unused();
  }
  // The collection's own title and symbol are std::u16string, while those of its entries below are
  // CFENKString. An override with the wrong string type does not replace this one; writing
  // override in the subclass turns that slip into a build error.
  void GetTitle(std::u16string&) override { Unused(); }
  void GetSymbol(std::u16string&) override { Unused(); }
  bool IsBlocked() override { Unused(); }
  uint32_t GetEntryCount() override { Unused(); }
  // Both arguments have the same type, so the compiler does not notice when an override names them
  // in the wrong order.
  bool IsEntryOfKind(uint32_t, uint32_t) override { Unused(); }
  // The pointer to fill comes before the number, the reverse of GetEntryFileStorage.
  void GetPublication(sgutil::TMngPointer<IPublication>&, uint32_t) override { Unused(); }
  bool IsEntryAvailable(uint32_t) override { Unused(); }
  void GetEntryTitle(fenk::CFENKString&, uint32_t) override { Unused(); }
  void GetEntryShortTitle(fenk::CFENKString&, uint32_t) override { Unused(); }
  void GetEntryCategory(fenk::CFENKString&, uint32_t) override { Unused(); }
  void GetEntrySymbol(fenk::CFENKString&, uint32_t) override { Unused(); }
  // Signed here, whereas the card catalogue and the cards give their years as uint32_t; a test
  // that serves both from one table has to convert.
  int32_t GetEntryYear(uint32_t) override { Unused(); }
  uint16_t GetEntryLanguage(uint32_t) override { Unused(); }
  bool GetEntryFileStorage(uint32_t, sgutil::TMngPointer<sgdas::IFileStorage>&) override {
    Unused();
  }
};

// Adds the operations of ILibrary to those from TStubCollection. A test library usually has to
// answer a few from each group, and can override both in one subclass.
class CStubLibrary : public TStubCollection<ure::ILibrary> {
 public:
  fenk::CFENKString GetInformationTitle() override { Unused(); }
  fenk::CFENKString GetInformationSymbol() override { Unused(); }
  uint16_t GetLanguage() override { Unused(); }
  // A plain pointer does not keep its target alive. A test that answers with its own catalogue has
  // to hold it, for example as a member of its library, for as long as the library is in use.
  ICardCatalog* GetCardCatalog() override { Unused(); }
  // Returns a managed pointer, while GetLibrarian returns a plain one. They are separate
  // operations: overriding one leaves the other throwing.
  sgutil::TMngPointer<ILibrarian> CreateLibrarian() override { Unused(); }
  ILibrarian* GetLibrarian() override { Unused(); }
  uint32_t GetGroupCount() override { Unused(); }
  std::u16string GetGroupText(uint32_t) override { Unused(); }
  std::u16string GetGroupName(uint32_t) override { Unused(); }
  // Groups are looked up by std::u16string and categories, further down, by CFENKString, so the
  // two overrides need different parameter types although they look alike.
  bool FindGroup(const std::u16string&, uint32_t&) override { Unused(); }
  fenk::CFENKString GetCategoryName(uint32_t) override { Unused(); }
  fenk::CFENKString GetCategoryText(uint32_t) override { Unused(); }
  bool FindCategory(const fenk::CFENKString&, uint32_t&) override { Unused(); }
  uint32_t GetViewCount() override { Unused(); }
  sgutil::TMngPointer<ILibraryView> GetView(uint32_t) override { Unused(); }
  fenk::CFENKString GetViewName(uint32_t) override { Unused(); }
  fenk::CFENKString GetViewDisplayName(uint32_t) override { Unused(); }
  uint32_t GetThemeCount() override { Unused(); }
  sgutil::TMngPointer<ILibraryTheme> GetTheme(uint32_t) override { Unused(); }
  fenk::CFENKString GetThemeName(uint32_t) override { Unused(); }
  sgutil::TMngPointer<IMultimediaManager> GetMultimediaManager() override { Unused(); }
  // The place to hand in a subclass of CStubLibraryIndex when the code under test reaches the
  // index through its library.
  sgutil::TMngPointer<ILibraryIndex> GetLibraryIndex() override { Unused(); }
  fenk::CFENKString& ApplyLinkUrlPrefixOverride(fenk::CFENKString&, const fenk::CFENKString&,
                                                bool&) override {
    Unused();
  }
};

// The questions that begin with Has throw like the rest, so a bare stub does not pass for an index
// that lacks a part. A test whose code asks first has to override the question, even if the answer
// is just false.
class CStubLibraryIndex : public ure::ILibraryIndex {
 public:
  // Returns a reference to a mutex, so an override needs one that outlives the call, such as a
  // member of the subclass; a local one would be gone before the caller could lock it.
  sgutil::CMutex& GetSectionLock() override { Unused(); }
  uint16_t GetFirstHeaderValue() override { Unused(); }
  uint16_t GetSecondHeaderValue() override { Unused(); }
  uint32_t GetHeaderLongValue() override { Unused(); }
  // The reference is const, but the object behind it must still outlive the call; an override
  // cannot build the properties on the spot and return them.
  const CLibraryIndexProperties& GetIndexProperties() override { Unused(); }
  bool HasTitles() override { Unused(); }
  CIndexedTitles& GetTitles() override { Unused(); }
  bool HasPublicationSet() override { Unused(); }
  CIndexedPublicationSet& GetPublicationSet() override { Unused(); }
  bool HasCharacterSet() override { Unused(); }
  // Takes a managed pointer by reference and returns a reference of the same type, so both the
  // pointer and the type it manages must match exactly in an override.
  sgutil::TMngPointer<IIndexedCharacterInfo>& GetCharacterInfo(
      sgutil::TMngPointer<IIndexedCharacterInfo>&, const fenk::CFENKString&) override {
    Unused();
  }
  // This table and the composite word table have no Has question of their own in this class, so
  // there is no false with which a test could steer its code around them.
  CIndexedWordCharacterLengthTable& GetWordCharacterLengthTable() override { Unused(); }
  CIndexedCompositeWordTable& GetCompositeWordTable() override { Unused(); }
  bool HasWordInfo() override { Unused(); }
  CIndexedWordInfoSet& GetWordInfoSet() override { Unused(); }
  bool HasBibleCitations() override { Unused(); }
  CIndexedBibleCitationInfoSet& GetBibleCitationInfoSet() override { Unused(); }
  bool HasDocumentInfo() override { Unused(); }
  CIndexedDocumentInfo& GetDocumentInfo() override { Unused(); }
  bool HasSectionInfo() override { Unused(); }
  CIndexedSectionInfoSet& GetSectionInfoSet() override { Unused(); }
  bool HasDocumentClassification() override { Unused(); }
  // Returned as a managed pointer by value, unlike the parts around it, so an override may create
  // the object during the call and need not store it.
  sgutil::TMngPointer<CIndexedDocumentClassificationInfo> GetDocumentClassificationInfo() override {
    Unused();
  }
  bool HasDocumentIDs() override { Unused(); }
  CIndexedDocumentIDInfo& GetDocumentIDInfo() override { Unused(); }
  bool HasSynonyms() override { Unused(); }
  CIndexedSynonymInfo& GetSynonymInfo() override { Unused(); }
  bool HasDatedText() override { Unused(); }
  CIndexedDatedTextInfo& GetDatedTextInfo() override { Unused(); }
  bool HasDocumentModifications() override { Unused(); }
  CIndexedDocumentModificationInfoSet& GetDocumentModificationInfoSet() override { Unused(); }
  bool HasPublicationModifications() override { Unused(); }
  CIndexedPublicationModificationInfoSet& GetPublicationModificationInfoSet() override { Unused(); }
};

// Its operations mix three ways of answering: by value, through a reference parameter and by a
// reference to a stored list. The notes below say where that matters to an override.
class CStubCardCatalog : public ure::ICardCatalog {
 public:
  uint32_t GetCardCount() override { Unused(); }
  // A plain pointer again: the test keeps the cards, typically objects of a subclass of
  // CStubPublicationCard, alive while the catalogue is used.
  IPublicationCard* GetCard(uint32_t) override { Unused(); }
  fenk::CFENKString& GetDisplayTitle(fenk::CFENKString&, uint32_t) override { Unused(); }
  fenk::CFENKString& GetSymbol(fenk::CFENKString&, uint32_t) override { Unused(); }
  uint32_t GetYear(uint32_t) override { Unused(); }
  // FindCard is overloaded. A subclass that overrides one of the two hides the other for calls
  // made through the subclass type, though calls through ICardCatalog still reach both; a using
  // declaration brings the hidden one back.
  bool FindCard(uint32_t, uint32_t&) override { Unused(); }
  bool FindCard(const fenk::CFENKString&, uint32_t, uint32_t&) override { Unused(); }
  // The bool stands between integers, and the types convert into each other silently. A call with
  // arguments out of place can compile, so an override that checks its arguments should take the
  // order from this line.
  bool FindCardBySymbol(const fenk::CFENKString&, uint32_t, uint32_t&, bool, uint32_t,
                        uint32_t) override {
    Unused();
  }
  // The list is both the first parameter and the type returned by reference, while FindCardsOfKind
  // below takes its list last and returns nothing.
  std::vector<uint32_t>& FindEntriesBySymbol(std::vector<uint32_t>&, const fenk::CFENKString&, bool,
                                             uint32_t, uint32_t) override {
    Unused();
  }
  bool FindCardByKey(const fenk::CFENKString&, uint32_t, uint32_t&, uint32_t) override { Unused(); }
  std::vector<uint32_t>& FindEntriesByKey(std::vector<uint32_t>&, const fenk::CFENKString&,
                                          uint32_t) override {
    Unused();
  }
  // Returns a reference to a list, so an override needs a vector that stays alive after the call,
  // also for a group without entries: an empty member, not a temporary.
  const std::vector<uint32_t>& GetGroupEntries(const fenk::CFENKString&) override { Unused(); }
  const std::vector<uint32_t>& GetNotIncludedGroupEntries(const fenk::CFENKString&) override {
    Unused();
  }
  void FindCardsOfKind(uint32_t, std::vector<uint32_t>&) override { Unused(); }
};

// Apart from GetIssueNumber the card answers by value, so an override can return a literal or a
// freshly built list and needs no storage of its own.
class CStubPublicationCard : public ure::IPublicationCard {
 public:
  fenk::CFENKString GetTitle() override { Unused(); }
  fenk::CFENKString GetShortTitle() override { Unused(); }
  fenk::CFENKString GetDisplayTitle() override { Unused(); }
  fenk::CFENKString GetSymbol() override { Unused(); }
  fenk::CFENKString GetInfoString4() override { Unused(); }
  fenk::CFENKString GetTitleForIndex() override { Unused(); }
  std::vector<fenk::CFENKString> GetInfoStringList() override { Unused(); }
  uint32_t GetYear() override { Unused(); }
  std::vector<uint32_t> GetYears() override { Unused(); }
  std::vector<uint32_t> GetPreferredYears() override { Unused(); }
  // The one operation here that hands its number out through a reference and returns a bool beside
  // it.
  bool GetIssueNumber(uint32_t&) override { Unused(); }
  // Not derived from GetCategories: a test card that lists its categories still throws here until
  // this is overridden too, and the two answers have to agree.
  bool HasCategory(const fenk::CFENKString&) override { Unused(); }
  std::vector<fenk::CFENKString> GetCategories() override { Unused(); }
  bool IsVolumeSet() override { Unused(); }
  std::vector<fenk::CFENKString> GetVolumeMembers() override { Unused(); }
  bool IsIncluded() override { Unused(); }
  uint32_t GetEntry() override { Unused(); }
  bool HasKind(uint32_t) override { Unused(); }
  std::vector<uint32_t> GetAttributeCodes() override { Unused(); }
  fenk::CFENKString GetCardText() override { Unused(); }
  bool QueryLibraryIndex() override { Unused(); }
};

// Built on its own instance of TStubCollection. The instances for ILibrary and for this interface
// are unrelated types, so an override written for a CStubLibrary subclass does not carry over.
class CStubObjectsProvider : public TStubCollection<ure::IPublicationCollectionObjectsProvider> {
 public:
  // Separate from GetDocumentIndex: code that asks before it fetches needs both overridden, for
  // the same publication and document.
  bool HasDocumentIndex(uint32_t, int32_t) override { Unused(); }
  // The managed pointer can take over a new object of a CStubDocumentIndex subclass, so the
  // provider need not store it.
  sgutil::TMngPointer<IDocumentIndex> GetDocumentIndex(uint32_t, int32_t) override { Unused(); }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t, int32_t) override { Unused(); }
};

// Most parts of a document are reached in several ways: by count and number, at one position, and
// over a range of positions. None of these is built on another here, so a test overrides exactly
// the form its code uses, and keeps the answers consistent when it overrides more than one.
class CStubDocumentIndex : public ure::IDocumentIndex {
 public:
  bool HasPages() override { Unused(); }
  bool HasTextCitations() override { Unused(); }
  bool HasRangeLinks() override { Unused(); }
  bool HasGeneralLinks() override { Unused(); }
  bool HasFootnotes() override { Unused(); }
  bool HasReferenceFootnotes() override { Unused(); }
  bool HasQuestionTexts() override { Unused(); }
  bool HasDivisions() override { Unused(); }
  bool HasIndexReferences() override { Unused(); }
  bool HasBibleCitations() override { Unused(); }
  bool HasPublicationCitations() override { Unused(); }
  bool HasParagraphs() override { Unused(); }
  bool HasDatedTexts() override { Unused(); }
  bool HasChapters() override { Unused(); }
  bool HasVerses() override { Unused(); }
  bool HasDivisionOfKind6() override { Unused(); }
  bool HasParagraphNumbers() override { Unused(); }
  uint16_t GetLanguage() override { Unused(); }
  // The pattern of the operations around it: the value goes out through the reference and the bool
  // is returned, so an override that answers true without writing the value leaves the caller with
  // whatever was there before.
  bool GetDocumentID(int32_t&) override { Unused(); }
  bool GetDocumentProperty2(int32_t&) override { Unused(); }
  bool GetDocumentProperty3(int32_t&) override { Unused(); }
  bool GetDocumentDate(int32_t&, int32_t&, int32_t&) override { Unused(); }
  bool GetDocumentProperty7(int32_t&) override { Unused(); }
  bool GetDocumentProperty8(int32_t&) override { Unused(); }
  bool GetDocumentPageRange(int32_t&, int32_t&) override { Unused(); }
  bool GetDocumentProperty11(uint16_t&) override { Unused(); }
  // Unlike the numbered properties above it returns the value itself, with no bool beside it.
  uint16_t GetDocumentProperty12() override { Unused(); }
  CDocumentTextReference MakeTextReference(int32_t, int32_t) override { Unused(); }
  int32_t GetIndexedTextLength() override { Unused(); }
  int32_t GetMainTextEnd() override { Unused(); }
  uint32_t GetBibleCitationGroupCount() override { Unused(); }
  void GetBibleCitationGroup(uint32_t, uint8_t&, int32_t&, int32_t&) override { Unused(); }
  void GetBibleCitationsOfGroup(uint32_t, std::vector<CDocumentIndexBibleCitation>&) override {
    Unused();
  }
  // Gives out a uint32_t, the type by which GetBibleCitationGroup and GetBibleCitationsOfGroup
  // take their group; FindBibleCitationRange gives the range directly instead.
  bool FindBibleCitationGroup(int32_t, uint32_t&) override { Unused(); }
  bool FindBibleCitationRange(int32_t, uint8_t&, int32_t&, int32_t&) override { Unused(); }
  uint32_t CountBibleCitations(int32_t, int32_t) override { Unused(); }
  void GetBibleCitationsAt(int32_t, std::vector<CDocumentIndexBibleCitation>&) override {
    Unused();
  }
  void GetBibleCitations(int32_t, int32_t, std::vector<CDocumentIndexBibleCitation>&) override {
    Unused();
  }
  uint32_t GetPublicationCitationBlockCount() override { Unused(); }
  void GetPublicationCitationBlock(uint32_t, int32_t&, int32_t&) override { Unused(); }
  // The bool sits between the number and the list here, and in the same place, just before the
  // list, in the two operations by position and by range below.
  void GetPublicationCitationsOfBlock(
      uint32_t, bool, std::vector<CDocumentIndexPublicationCitationInfo>&) override {
    Unused();
  }
  bool FindPublicationCitationBlock(int32_t, uint32_t&) override { Unused(); }
  bool FindPublicationCitationRange(int32_t, int32_t&, int32_t&) override { Unused(); }
  void GetPublicationCitationsAt(int32_t, bool,
                                 std::vector<CDocumentIndexPublicationCitationInfo>&) override {
    Unused();
  }
  void GetPublicationCitations(int32_t, int32_t, bool,
                               std::vector<CDocumentIndexPublicationCitationInfo>&) override {
    Unused();
  }
  uint32_t GetPageCount() override { Unused(); }
  bool FindPage(int32_t, CTextRange&, bool) override { Unused(); }
  void GetPageIndexes(int32_t, int32_t, std::vector<uint32_t>&) override { Unused(); }
  void GetPageAndFootnoteIndexes(int32_t, int32_t, std::vector<uint32_t>&,
                                 std::vector<int32_t>&) override {
    Unused();
  }
  CTextRange GetPage(uint32_t) override { Unused(); }
  // Has the same leading int32_t as FindPage, so only the name tells a page number from the
  // argument of the other; FindPage also takes a bool at the end.
  bool FindPageByNumber(int32_t, CTextRange&) override { Unused(); }
  uint32_t GetPageParagraphCount(const CTextRange&) override { Unused(); }
  void GetPageParagraph(CTextRange&, const CTextRange&, uint32_t) override { Unused(); }
  void GetParagraphNumberRange(int32_t&, int32_t&, bool&) override { Unused(); }
  bool FindParagraphByNumber(int32_t, CTextRange&) override { Unused(); }
  uint32_t GetDivisionCount() override { Unused(); }
  bool FindDivision(CDivisionInfo&, int32_t) override { Unused(); }
  void GetDivision(CDivisionInfo&, uint32_t) override { Unused(); }
  // Takes the division itself and not its number, so a test that fills in GetDivision decides what
  // arrives here and can tell divisions apart by what it put in them.
  uint32_t GetDivisionParagraphCount(const CDivisionInfo&) override { Unused(); }
  void GetDivisionParagraph(CTextRange&, const CDivisionInfo&, uint32_t) override { Unused(); }
  uint32_t GetParagraphCount() override { Unused(); }
  // The range to fill comes first here and last in FindParagraphByNumber.
  bool FindParagraph(CTextRange&, int32_t) override { Unused(); }
  bool FindParagraphPage(const CTextRange&, CTextRange&, uint32_t&) override { Unused(); }
  void GetParagraph(CTextRange&, uint32_t) override { Unused(); }
  void GetWordTokenRange(const CWordPosition&, uint32_t&, uint32_t&) override { Unused(); }
  uint32_t GetChapterCount() override { Unused(); }
  void GetChapter(CChapterInfo&, uint32_t) override { Unused(); }
  void GetVerse(CVerseInfo&, const CChapterInfo&, uint32_t) override { Unused(); }
  bool FindChapterByNumber(int32_t, CChapterInfo&) override { Unused(); }
  bool FindVersesByNumber(int32_t, int32_t, std::vector<CVerseInfo>&) override { Unused(); }
  // The first bool is passed by value and the second by reference, so the second is one more
  // result for an override to set. FindVerse has the same shape.
  bool FindChapter(int32_t, bool, bool&, CChapterInfo&) override { Unused(); }
  bool FindVerse(int32_t, bool, bool&, CVerseInfo&) override { Unused(); }
  uint32_t GetTextCitationCount() override { Unused(); }
  CDocumentIndexTextCitationInfo GetTextCitation(uint32_t) override { Unused(); }
  bool IsTextCitationAt(int32_t) override { Unused(); }
  void GetTextCitationsAt(int32_t, std::vector<CDocumentIndexTextCitationInfo>&) override {
    Unused();
  }
  void GetTextCitations(int32_t, int32_t, std::vector<CDocumentIndexTextCitationInfo>&) override {
    Unused();
  }
  // The variants for one type have names of their own and are not overloads, so overriding one
  // hides nothing; the variant without a type still throws.
  uint32_t GetGeneralLinkCountOfType(const fenk::CFENKString&) override { Unused(); }
  uint32_t GetGeneralLinkCount() override { Unused(); }
  CGeneralLinkInfo GetGeneralLinkOfType(uint32_t, const fenk::CFENKString&) override { Unused(); }
  CGeneralLinkInfo GetGeneralLink(uint32_t) override { Unused(); }
  bool IsGeneralLinkOfTypeAt(int32_t, const fenk::CFENKString&) override { Unused(); }
  bool IsGeneralLinkAt(int32_t) override { Unused(); }
  void GetGeneralLinksOfTypeAt(int32_t, const fenk::CFENKString&,
                               std::vector<CGeneralLinkInfo>&) override {
    Unused();
  }
  void GetGeneralLinksAt(int32_t, std::vector<CGeneralLinkInfo>&) override { Unused(); }
  void GetGeneralLinksOfType(int32_t, int32_t, const fenk::CFENKString&,
                             std::vector<CGeneralLinkInfo>&) override {
    Unused();
  }
  void GetGeneralLinks(int32_t, int32_t, std::vector<CGeneralLinkInfo>&) override { Unused(); }
  void GetGeneralLinkTypes(std::vector<fenk::CFENKString>&) override { Unused(); }
  uint32_t GetRangeLinkCount() override { Unused(); }
  // CElementInfo also serves footnotes, reference footnotes and question texts, so the compiler
  // does not notice when a test returns an element of one sort for another.
  CElementInfo GetRangeLink(uint32_t) override { Unused(); }
  bool IsRangeLinkAt(int32_t) override { Unused(); }
  void GetRangeLinksAt(int32_t, std::vector<CElementInfo>&) override { Unused(); }
  void GetRangeLinks(int32_t, int32_t, std::vector<CElementInfo>&) override { Unused(); }
  bool IsRangeLinkTargetAt(int32_t) override { Unused(); }
  void GetRangeLinkTargetsAt(int32_t, std::vector<CElementInfo>&) override { Unused(); }
  void GetRangeLinkTargets(int32_t, int32_t, std::vector<CElementInfo>&) override { Unused(); }
  uint32_t GetFootnoteCount() override { Unused(); }
  CElementInfo GetFootnote(uint32_t) override { Unused(); }
  // A footnote can be asked for by its anchor or by its text, each with its own set of operations;
  // a test whose code follows a note from one to the other needs both sides.
  bool IsFootnoteAnchorAt(int32_t) override { Unused(); }
  void GetFootnotesAnchoredAt(int32_t, std::vector<CElementInfo>&) override { Unused(); }
  void GetFootnotesAnchoredIn(int32_t, int32_t, std::vector<CElementInfo>&) override { Unused(); }
  bool IsFootnoteTextAt(int32_t) override { Unused(); }
  void GetFootnotesWithTextAt(int32_t, std::vector<CElementInfo>&) override { Unused(); }
  void GetFootnotesWithTextIn(int32_t, int32_t, std::vector<CElementInfo>&) override { Unused(); }
  uint32_t GetReferenceFootnoteCount() override { Unused(); }
  CElementInfo GetReferenceFootnote(uint32_t) override { Unused(); }
  bool IsReferenceFootnoteAnchorAt(int32_t) override { Unused(); }
  void GetReferenceFootnotesAnchoredAt(int32_t, std::vector<CElementInfo>&) override { Unused(); }
  void GetReferenceFootnotesAnchoredIn(int32_t, int32_t, std::vector<CElementInfo>&) override {
    Unused();
  }
  bool IsReferenceFootnoteTextAt(int32_t) override { Unused(); }
  void GetReferenceFootnotesWithTextAt(int32_t, std::vector<CElementInfo>&) override { Unused(); }
  void GetReferenceFootnotesWithTextIn(int32_t, int32_t, std::vector<CElementInfo>&) override {
    Unused();
  }
  uint32_t GetQuestionTextCount() override { Unused(); }
  CElementInfo GetQuestionText(uint32_t) override { Unused(); }
  bool IsQuestionAt(int32_t) override { Unused(); }
  void GetQuestionTextsAt(int32_t, std::vector<CElementInfo>&) override { Unused(); }
  void GetQuestionTexts(int32_t, int32_t, std::vector<CElementInfo>&) override { Unused(); }
  // Question texts likewise have two sides, the question and its target, and the operations by
  // target do not fall back on those by question.
  bool IsQuestionTargetAt(int32_t) override { Unused(); }
  void GetQuestionTextsByTargetAt(int32_t, std::vector<CElementInfo>&) override { Unused(); }
  void GetQuestionTextsByTarget(int32_t, int32_t, std::vector<CElementInfo>&) override { Unused(); }
  uint32_t GetIndexReferenceCount() override { Unused(); }
  CTextRange GetIndexReference(uint32_t) override { Unused(); }
  bool IsIndexReferenceAt(int32_t) override { Unused(); }
  bool FindIndexReferenceByNumber(int32_t, CTextRange&) override { Unused(); }
  // Returns a bool as well as the list, whereas the corresponding operations for citations, links
  // and footnotes return nothing; an override copied from one of those does not compile.
  bool GetIndexReferencesAt(int32_t, std::vector<CTextRange>&) override { Unused(); }
  bool GetDivisionOfKind5Start(int32_t&) override { Unused(); }
  bool GetDivisionOfKind6Start(int32_t&) override { Unused(); }
  uint32_t GetDatedTextCount() override { Unused(); }
  CDatedTextInfo GetDatedText(uint32_t) override { Unused(); }
  // Has the same signature as GetDatedText but counts in date order. With texts stored out of that
  // order, the same number has to give different texts in the two overrides.
  CDatedTextInfo GetDatedTextInDateOrder(uint32_t) override { Unused(); }
  bool GetDatedTextsOnDate(int32_t, int32_t, int32_t, std::vector<CDatedTextInfo>&) override {
    Unused();
  }
};

// Lengths and positions are uint32_t here but int32_t in the document index, so a test that serves
// one text through both stubs converts between them.
class CStubDocument : public fenk::IDocument {
 public:
  // The pointer is plain and not const, while SetProperties takes a const reference; a test that
  // supports both needs a properties object of its own to point to.
  IDocumentProperties* GetProperties() override { Unused(); }
  void SetProperties(const IDocumentProperties&) override { Unused(); }
  uint32_t GetTextLength() override { Unused(); }
  // The override writes into the caller's buffer. ReadBytes takes void*, which accepts a char16_t
  // buffer without a cast, so calling the wrong one of the two still compiles.
  uint32_t ReadText(char16_t*, uint32_t, uint32_t) override { Unused(); }
  uint32_t ReadBytes(void*, uint32_t, uint32_t) override { Unused(); }
  // Three results go out through references besides the bool, and the two uint32_t ones can be
  // swapped without the compiler noticing.
  bool GetPreviousCharacter(uint32_t, uint32_t&, uint32_t&, char16_t&) override { Unused(); }
  bool GetNextCharacter(uint32_t, uint32_t&, uint32_t&, char16_t&) override { Unused(); }
  int GetParagraphStyle(uint32_t) override { Unused(); }
  // Start and end are separate operations for blocks, paragraphs, sentences and pages alike, so a
  // test that gives the start of a unit must also give its end if its code asks for the whole
  // unit.
  uint32_t GetBlockStart(uint32_t) override { Unused(); }
  uint32_t GetBlockEnd(uint32_t) override { Unused(); }
  uint32_t GetParagraphStart(uint32_t) override { Unused(); }
  uint32_t GetParagraphEnd(uint32_t) override { Unused(); }
  uint32_t GetSentenceStart(uint32_t) override { Unused(); }
  uint32_t GetSentenceEnd(uint32_t) override { Unused(); }
  uint32_t GetPageStart(uint32_t) override { Unused(); }
  uint32_t GetPageEnd(uint32_t) override { Unused(); }
};

}  // namespace stubs
