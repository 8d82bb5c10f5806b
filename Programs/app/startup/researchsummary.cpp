/*
 * Prints the contents of a research configuration as an indented list, followed by the defaults
 * that a provider chooses from it. StartResearch puts a cached configuration over the opened one
 * and lists it through PrintResearchSummary, which goes down through PrintCollection to
 * PrintPublication. Each of these two catches the failure to open its own object, so that the next
 * one is still listed. The opened configuration travels beside the cached one because the load
 * problems are read from its concrete class.
 */
#include "researchsummary.h"

#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/config/researchconfiguration.h"
#include "ure/publication/ipublication.h"
#include "ureapputil/caches/cachedresearchconfiguration.h"
#include "ureapputil/caches/cachedresearchobjectsprovider.h"

namespace {

// The number of documents listed by title under each publication.
constexpr uint32_t kListedDocuments = 3;

std::string Text(sgutil::CSession* session, const fenk::CFENKString& codes) {
  return platform::ToUtf8(fenk::ConvertFENKToWString(session, codes, 0xFFFF, 0));
}

std::string Message(const sgutil::CException& error) {
  return platform::ToUtf8(error.sgutil::CException::GetMessage());
}

// Title and symbol are asked of the collection outside the try block. An exception from them
// therefore reaches PrintCollection and ends that collection's list, while a publication that
// fails to open costs only its own details.
void PrintPublication(sgutil::CSession* session, ure::IPublicationCollection& collection,
                      uint32_t entry, bool documents, std::FILE* out) {
  fenk::CFENKString title;
  fenk::CFENKString symbol;
  collection.GetEntryTitle(title, entry);
  collection.GetEntrySymbol(symbol, entry);
  // With documents wanted, the line is left open after ": "; the count or the failure message
  // below finishes it.
  std::fprintf(out, "    %s \"%s\"%s", Text(session, symbol).c_str(), Text(session, title).c_str(),
               documents ? ": " : "\n");
  if (!documents) return;
  try {
    sgutil::TMngPointer<ure::IPublication> publication;
    collection.GetPublication(publication, entry);
    // From here to the end of the try block `documents` is the count and hides the flag of the
    // same name.
    const uint32_t documents = publication->GetDocumentCount();
    std::fprintf(out, "%u documents\n", documents);
    // Of 5 documents, 0, 1 and 2 are listed and "..." follows; of exactly 3, all are listed
    // without it.
    for (uint32_t document = 0; document < documents && document < kListedDocuments; ++document) {
      fenk::CFENKString name;
      publication->GetDocumentTitle(document, name);
      std::fprintf(out, "      %u \"%s\", %u bytes of text\n", document,
                   Text(session, name).c_str(),
                   publication->GetDocument(document)->GetTextLength());
    }
    if (documents > kListedDocuments) std::fprintf(out, "      ...\n");
  } catch (const sgutil::CException& error) {
    // If the count was already printed, a later failure, such as in reading a title, puts this
    // message on a line of its own.
    std::fprintf(out, "cannot be opened: %s\n", Message(error).c_str());
  }
}

void PrintCollection(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                     const char* kind, uint32_t id, bool documents, std::FILE* out) {
  // The title and symbol are fetched before the try block, so an exception from them passes out
  // through PrintResearchSummary; only opening and listing the collection are covered below.
  std::fprintf(out, "  %s \"%s\" (%s): ", kind,
               Text(session, configuration.GetCollectionTitle(id)).c_str(),
               Text(session, configuration.GetCollectionSymbol(id)).c_str());
  try {
    const sgutil::TMngPointer<ure::IPublicationCollection> collection =
        configuration.GetCollection(id);
    const uint32_t entries = collection->GetEntryCount();
    std::fprintf(out, "%u publications\n", entries);
    for (uint32_t entry = 0; entry < entries; ++entry) {
      PrintPublication(session, *collection, entry, documents, out);
    }
  } catch (const sgutil::CException& error) {
    std::fprintf(out, "cannot be opened: %s\n", Message(error).c_str());
  }
}

}  // namespace

void PrintResearchSummary(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                          ure::IResearchConfiguration& opened, bool documents, std::FILE* out) {
  for (uint32_t i = 0; i < configuration.GetLibraryCount(); ++i) {
    PrintCollection(session, configuration, "Library", configuration.GetLibraryID(i), documents,
                    out);
  }
  for (uint32_t i = 0; i < configuration.GetBibleCollectionCount(); ++i) {
    PrintCollection(session, configuration, "Bibles", configuration.GetBibleCollectionID(i),
                    documents, out);
  }
  for (uint32_t i = 0; i < configuration.GetReferenceWorkCollectionCount(); ++i) {
    PrintCollection(session, configuration, "Reference works",
                    configuration.GetReferenceWorkCollectionID(i), documents, out);
  }
  for (uint32_t i = 0; i < configuration.GetPublicationCollectionCount(); ++i) {
    PrintCollection(session, configuration, "Publications",
                    configuration.GetPublicationCollectionID(i), documents, out);
  }
  // The parts of the library that could not be read are named; the rest
  // is listed above.
  if (auto* loaded = dynamic_cast<ure::CResearchConfiguration*>(&opened)) {
    // Reached only when `opened` is a ure::CResearchConfiguration: for an object of another class
    // the cast gives null, and no problems are listed.
    for (const std::u16string& problem : loaded->GetLoadProblems()) {
      std::fprintf(out, "  Left out: %s\n", platform::ToUtf8(problem).c_str());
    }
  }
}

void StartResearch(sgutil::CSession* session,
                   const sgutil::TMngPointer<ure::IResearchConfiguration>& opened,
                   const std::u16string& id, bool documents, std::FILE* out) {
  // The summary and the provider share this one cached object, so that both ask the same
  // configuration.
  sgutil::TMngPointer<ure::IResearchConfiguration> cached(
      new ureapputil::CCachedResearchConfiguration(opened));
  PrintResearchSummary(session, *cached, *opened, documents, out);
  // Tested before the provider is made, since the lines after it name a current library. The
  // summary is already printed by then, and the return is a normal one, without an exception.
  if (cached->GetLibraryCount() == 0) {
    std::fprintf(out, "No library is available.\n");
    return;
  }
  ureapputil::CCachedResearchObjectsProvider provider(cached, id);
  const auto library = provider.GetLibrary();
  std::fprintf(out, "Current library: \"%s\" (%s).\n",
               Text(session, cached->GetCollectionTitle(provider.GetLibraryId())).c_str(),
               Text(session, cached->GetCollectionSymbol(provider.GetLibraryId())).c_str());
  const auto bible = provider.GetPreferredBible();
  // Null is an ordinary answer here, printed as "none"; the reference work below is treated the
  // same way.
  if (bible != nullptr) {
    std::fprintf(out, "Preferred Bible: \"%s\" (%s).\n", Text(session, bible->GetTitle()).c_str(),
                 Text(session, bible->GetSymbol()).c_str());
  } else {
    std::fprintf(out, "Preferred Bible: none.\n");
  }
  const auto work = provider.GetPreferredReferenceWork();
  if (work != nullptr) {
    std::fprintf(out, "Preferred reference work: \"%s\" (%s).\n",
                 Text(session, work->GetTitle()).c_str(), Text(session, work->GetSymbol()).c_str());
  } else {
    std::fprintf(out, "Preferred reference work: none.\n");
  }
  // The provider is a local object that serves these lines only and is destroyed on return.
  std::fprintf(out, "Multimedia managers: %zu.\n", provider.GetMultimediaManagers().size());
}
