#pragma once
// CPreferenceExtractionOptions: the five extraction switches kept in a
// preference store (the application's), one boolean key each. A switch the
// store does not hold reads its default, else false. Without a store every
// switch reads false and writing does nothing. User-interface thread only.
//
// ReadExtractionOptions and WriteExtractionOptions carry the switches to
// and from the extract wizard's options.

#include "sgutil/core/mngpointer.h"
#include "ureappframework/extraction/extractdialog.h"
#include "ureappframework/extraction/iextractionoptions.h"

namespace appframework {
class IPreferenceStore;
}

namespace ureappframework {

inline constexpr char16_t kExtractBibleCitationKey[] = u"ExtractBibleCitation";
inline constexpr char16_t kExtractPubReferenceKey[] = u"ExtractPubReference";
inline constexpr char16_t kExtractQuestionKey[] = u"ExtractQuestion";
inline constexpr char16_t kExtractFootnoteKey[] = u"ExtractFootnote";
inline constexpr char16_t kExtractShowParagraphNumberKey[] = u"ExtractShowParagraphNumber";

class CPreferenceExtractionOptions final : public IExtractionOptions {
 public:
  explicit CPreferenceExtractionOptions(sgutil::TMngPointer<appframework::IPreferenceStore> store);

  bool IsExtractBibleCitation() override { return Read(kExtractBibleCitationKey); }
  bool IsExtractPubReference() override { return Read(kExtractPubReferenceKey); }
  bool IsExtractQuestion() override { return Read(kExtractQuestionKey); }
  bool IsExtractFootnote() override { return Read(kExtractFootnoteKey); }
  bool IsExtractShowParagraphNumber() override { return Read(kExtractShowParagraphNumberKey); }
  void SetExtractBibleCitation(bool value) override { Write(kExtractBibleCitationKey, value); }
  void SetExtractPubReference(bool value) override { Write(kExtractPubReferenceKey, value); }
  void SetExtractQuestion(bool value) override { Write(kExtractQuestionKey, value); }
  void SetExtractFootnote(bool value) override { Write(kExtractFootnoteKey, value); }
  void SetExtractShowParagraphNumber(bool value) override {
    Write(kExtractShowParagraphNumberKey, value);
  }

 private:
  bool Read(const char16_t* key);
  void Write(const char16_t* key, bool value);

  sgutil::TMngPointer<appframework::IPreferenceStore> m_store;
};

CExtractDialog::SOptions ReadExtractionOptions(IExtractionOptions& options);
void WriteExtractionOptions(const CExtractDialog::SOptions& chosen, IExtractionOptions& options);

}  // namespace ureappframework
