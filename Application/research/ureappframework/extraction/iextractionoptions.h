#pragma once
// IExtractionOptions: the five switches of extracting from a selection, as
// the extract wizard reads them before it shows and writes them back after
// it closes. The application keeps them in its own preferences.

namespace ureappframework {

class IExtractionOptions {
 public:
  virtual ~IExtractionOptions() = default;
  virtual bool IsExtractBibleCitation() = 0;
  virtual bool IsExtractPubReference() = 0;
  virtual bool IsExtractQuestion() = 0;
  virtual bool IsExtractFootnote() = 0;
  virtual bool IsExtractShowParagraphNumber() = 0;
  virtual void SetExtractBibleCitation(bool value) = 0;
  virtual void SetExtractPubReference(bool value) = 0;
  virtual void SetExtractQuestion(bool value) = 0;
  virtual void SetExtractFootnote(bool value) = 0;
  virtual void SetExtractShowParagraphNumber(bool value) = 0;
};

}  // namespace ureappframework
