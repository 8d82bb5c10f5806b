#pragma once
// A publication of the tests in a research folder of its own, over a
// started standard FENK system (which holds the Bible data of "ELQ") with
// codec services, and
// the pieces the tests build its files from.

#include <memory>
#include <string>

#include "fenksystem/standardsystem.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/titlesindexwriter.h"
#include "sgcodec/sgcodec.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/publication/publication.h"

namespace uretest {

class CPublicationFolder {
 public:
  CPublicationFolder() : m_research(m_system.System().GetSession()) {
    m_system.Unit().WriteStandardBibleFiles();
    m_codecServices = sgcodec::InitializeCodecServices(u"", GetSession());
  }
  ~CPublicationFolder() {
    if (m_codecServices) sgcodec::ReleaseCodecServices(GetSession());
  }
  CPublicationFolder(const CPublicationFolder&) = delete;
  CPublicationFolder& operator=(const CPublicationFolder&) = delete;

  sgutil::CSession* GetSession() { return m_system.System().GetSession(); }
  fenkunit::CFENKUnit& Unit() { return m_system.Unit(); }
  testenvironment::CResearchDataAccess& Research() { return m_research; }

  // Writes NAME.PUB into the research folder and opens it as publication 4
  // of collection 9.
  std::unique_ptr<ure::CPublication> Open(const std::string& name, const std::string& bytes) {
    m_research.Put("RESEARCH", name + ".PUB", bytes);
    return OpenExisting(name);
  }
  std::unique_ptr<ure::CPublication> OpenExisting(const std::string& name) {
    return std::make_unique<ure::CPublication>(GetSession(), u"RESEARCH", u"",
                                               std::u16string(name.begin(), name.end()),
                                               ure::CPublicationReference(4, 9));
  }

 private:
  fenksystem::CStandardFENKSystem m_system;
  testenvironment::CResearchDataAccess m_research;
  bool m_codecServices = false;
};

// Text bytes of count codes, each its own position's low bits.
inline std::string TextBytes(uint32_t byteCount) {
  std::string bytes(byteCount, '\0');
  for (uint32_t i = 0; i < byteCount; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
  return bytes;
}

// Three documents "Zero", "One" and "Two" with a titles index: at level 2
// (variant 0) in runs entry 0 leads to documents 0 and 1, entry 1 (a
// heading) to none, entry 2 to document 2; keyword 0 ("Key") leads to
// entries 0 and 2.
inline std::string TOCPublicationFile() {
  librarywriter::CTitlesIndexWriter titles;
  const uint32_t plain = titles.AddProgram(std::string("\x00", 1));
  for (const char16_t* title : {u"Zero", u"One", u"Two"}) {
    titles.AddDocument(plain, {titles.AddText(title)});
  }
  titles.SetItemTexts({titles.AddText(u"Key")});
  titles.AddListB({0, 2});
  titles.AddKindRecord(2, 0, {{{}, {}, {0, 1, 2}, {}, {2, 2, 3}, {1, 1, 3}}});
  librarywriter::CPublicationWriter writer;
  for (int i = 0; i < 3; ++i) writer.AddDocument("d", TextBytes(2));
  writer.SetChunk(1, titles.Build());
  return writer.Build();
}

}  // namespace uretest
