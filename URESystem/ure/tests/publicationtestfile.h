#pragma once
// A publication of the tests in a research folder of its own, over a
// started standard FENK system (which holds the Bible data of "ELQ") with
// codec services, and
// the pieces the tests build its files from.

#include <memory>
#include <string>

#include "fenksystem/standardsystem.h"
#include "librarywriter/publicationwriter.h"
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

}  // namespace uretest
