#pragma once
// CSynchronizationEvent: one place that the user looks at, described so that
// another window or another instance of the program (with another library,
// language or edition) can open it: the target document and paragraphs it
// maps to, the Bible passage, multimedia items, the date and the texts that
// name the place. Publishers fill it through the setters; the synchronizer
// copies it into the block that the user's instances share and reads it back.
//
// Numbers are -1 when they have no value (a verse of 0 is the part of a
// chapter before its first verse); texts are FENK texts, empty when unset.
// A fresh event is automatic and has sequence number -1. Events travel as
// managed pointers; one thread at a time.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace ureapputil {

class ISynchronizable;

class CSynchronizationEvent {
 public:
  // The sender may be empty.
  explicit CSynchronizationEvent(const sgutil::TMngPointer<ISynchronizable>& sender);
  virtual ~CSynchronizationEvent();
  CSynchronizationEvent(const CSynchronizationEvent&) = delete;
  CSynchronizationEvent& operator=(const CSynchronizationEvent&) = delete;

  const sgutil::TMngPointer<ISynchronizable>& GetSender() const { return m_sender; }

  int32_t GetValue1() const { return m_value1; }
  void SetValue1(int32_t value) { m_value1 = value; }
  int32_t GetFirstParagraph() const { return m_firstParagraph; }
  void SetFirstParagraph(int32_t value) { m_firstParagraph = value; }
  int32_t GetFirstSentence() const { return m_firstSentence; }
  void SetFirstSentence(int32_t value) { m_firstSentence = value; }
  int32_t GetLastParagraph() const { return m_lastParagraph; }
  void SetLastParagraph(int32_t value) { m_lastParagraph = value; }
  int32_t GetLastSentence() const { return m_lastSentence; }
  void SetLastSentence(int32_t value) { m_lastSentence = value; }
  int32_t GetValue6() const { return m_value6; }
  void SetValue6(int32_t value) { m_value6 = value; }
  int32_t GetChapter() const { return m_chapter; }
  void SetChapter(int32_t value) { m_chapter = value; }
  int32_t GetVerse() const { return m_verse; }
  void SetVerse(int32_t value) { m_verse = value; }
  int32_t GetLastChapter() const { return m_lastChapter; }
  void SetLastChapter(int32_t value) { m_lastChapter = value; }
  int32_t GetLastVerse() const { return m_lastVerse; }
  void SetLastVerse(int32_t value) { m_lastVerse = value; }
  int32_t GetParagraphInChapter() const { return m_paragraphInChapter; }
  void SetParagraphInChapter(int32_t value) { m_paragraphInChapter = value; }
  int32_t GetChapterParagraphs() const { return m_chapterParagraphs; }
  void SetChapterParagraphs(int32_t value) { m_chapterParagraphs = value; }
  int32_t GetLanguage() const { return m_language; }
  void SetLanguage(int32_t value) { m_language = value; }
  int32_t GetValue20() const { return m_value20; }
  void SetValue20(int32_t value) { m_value20 = value; }
  int32_t GetSourceFirstParagraph() const { return m_sourceFirstParagraph; }
  void SetSourceFirstParagraph(int32_t value) { m_sourceFirstParagraph = value; }
  int32_t GetValue22() const { return m_value22; }
  void SetValue22(int32_t value) { m_value22 = value; }
  int32_t GetSourceLastParagraph() const { return m_sourceLastParagraph; }
  void SetSourceLastParagraph(int32_t value) { m_sourceLastParagraph = value; }
  int32_t GetSourceLastSentence() const { return m_sourceLastSentence; }
  void SetSourceLastSentence(int32_t value) { m_sourceLastSentence = value; }
  int32_t GetSelectionStart() const { return m_selectionStart; }
  void SetSelectionStart(int32_t value) { m_selectionStart = value; }
  int32_t GetSelectionEnd() const { return m_selectionEnd; }
  void SetSelectionEnd(int32_t value) { m_selectionEnd = value; }
  int32_t GetAnchorNumber() const { return m_anchorNumber; }
  void SetAnchorNumber(int32_t value) { m_anchorNumber = value; }
  int32_t GetYear() const { return m_year; }
  void SetYear(int32_t value) { m_year = value; }
  int32_t GetMonth() const { return m_month; }
  void SetMonth(int32_t value) { m_month = value; }
  int32_t GetDay() const { return m_day; }
  void SetDay(int32_t value) { m_day = value; }
  int32_t GetDocumentProperty7() const { return m_documentProperty7; }
  void SetDocumentProperty7(int32_t value) { m_documentProperty7 = value; }
  int32_t GetDocumentProperty8() const { return m_documentProperty8; }
  void SetDocumentProperty8(int32_t value) { m_documentProperty8 = value; }
  int32_t GetPageNumber() const { return m_pageNumber; }
  void SetPageNumber(int32_t value) { m_pageNumber = value; }
  int32_t GetLastPageNumber() const { return m_lastPageNumber; }
  void SetLastPageNumber(int32_t value) { m_lastPageNumber = value; }
  int32_t GetDocumentProperty3() const { return m_documentProperty3; }
  void SetDocumentProperty3(int32_t value) { m_documentProperty3 = value; }
  int32_t GetSpare1() const { return m_spare1; }
  void SetSpare1(int32_t value) { m_spare1 = value; }
  int32_t GetParagraphExtra() const { return m_paragraphExtra; }
  void SetParagraphExtra(int32_t value) { m_paragraphExtra = value; }
  int32_t GetSpare2() const { return m_spare2; }
  void SetSpare2(int32_t value) { m_spare2 = value; }
  int32_t GetParagraphInPage() const { return m_paragraphInPage; }
  void SetParagraphInPage(int32_t value) { m_paragraphInPage = value; }
  int32_t GetSpare3() const { return m_spare3; }
  void SetSpare3(int32_t value) { m_spare3 = value; }
  int32_t GetSequenceNumber() const { return m_sequenceNumber; }
  void SetSequenceNumber(int32_t value) { m_sequenceNumber = value; }
  fenk::CFENKString GetLibraryName() const { return m_libraryName; }
  void SetLibraryName(const fenk::CFENKString& value) { m_libraryName = value; }
  fenk::CFENKString GetDescription() const { return m_description; }
  void SetDescription(const fenk::CFENKString& value) { m_description = value; }
  fenk::CFENKString GetTitle() const { return m_title; }
  void SetTitle(const fenk::CFENKString& value) { m_title = value; }
  fenk::CFENKString GetPublicationKey() const { return m_publicationKey; }
  void SetPublicationKey(const fenk::CFENKString& value) { m_publicationKey = value; }

  // Whether the event follows the reading position rather than a command.
  bool IsAutomatic() const { return m_automatic; }
  void SetAutomatic(bool automatic) { m_automatic = automatic; }

  // Multimedia item ids: the first, or -1 for none.
  int32_t GetFirstItemId() const;
  // The list becomes exactly this id; -1 empties it.
  void SetItemId(int32_t id);
  // Copies the list out; true when it is not empty.
  bool GetItemIds(std::vector<int32_t>& ids) const;
  void SetItemIds(const std::vector<int32_t>& ids);

 private:
  sgutil::TMngPointer<ISynchronizable> m_sender;
  int32_t m_value1 = -1;
  int32_t m_firstParagraph = -1;
  int32_t m_firstSentence = -1;
  int32_t m_lastParagraph = -1;
  int32_t m_lastSentence = -1;
  int32_t m_value6 = -1;
  int32_t m_chapter = -1;
  int32_t m_verse = -1;
  int32_t m_lastChapter = -1;
  int32_t m_lastVerse = -1;
  int32_t m_paragraphInChapter = -1;
  int32_t m_chapterParagraphs = -1;
  int32_t m_language = -1;
  int32_t m_value20 = -1;
  int32_t m_sourceFirstParagraph = -1;
  int32_t m_value22 = -1;
  int32_t m_sourceLastParagraph = -1;
  int32_t m_sourceLastSentence = -1;
  int32_t m_selectionStart = -1;
  int32_t m_selectionEnd = -1;
  int32_t m_anchorNumber = -1;
  int32_t m_year = -1;
  int32_t m_month = -1;
  int32_t m_day = -1;
  int32_t m_documentProperty7 = -1;
  int32_t m_documentProperty8 = -1;
  int32_t m_pageNumber = -1;
  int32_t m_lastPageNumber = -1;
  int32_t m_documentProperty3 = -1;
  int32_t m_spare1 = -1;
  int32_t m_paragraphExtra = -1;
  int32_t m_spare2 = -1;
  int32_t m_paragraphInPage = -1;
  int32_t m_spare3 = -1;
  int32_t m_sequenceNumber = -1;
  fenk::CFENKString m_libraryName;
  fenk::CFENKString m_description;
  fenk::CFENKString m_title;
  fenk::CFENKString m_publicationKey;
  std::vector<int32_t> m_itemIds;
  bool m_automatic = true;
};

}  // namespace ureapputil
