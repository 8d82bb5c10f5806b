/*
 * Builds a library view from a view file on request. Create makes an empty CLibraryView, copies
 * the file into memory and has the loader fill the view from that copy. The load runs inside
 * ThrowAsNotAvailable, which is given the exception types and the message for a failure.
 */
#include "ure/views/libraryviewfactory.h"

#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/streams/memstreambuffer.h"
#include "ure/views/librarythemefactory.h"
#include "ure/views/libraryview.h"
#include "ure/views/libraryviewfileloader.h"

namespace ure {

namespace {

constexpr uint32_t kOpenWhole = 0x21;
constexpr char16_t kViewFactoryFailed[] = u"A library view could not be returned";
constexpr char16_t kViewFactorySource[] = u"libraryviewfactory";

}  // namespace

// The three pairs equal the loader's table entries for view title, view symbol and section, so a
// change there has to be made here too.
CLibraryViewFactory::CLibraryViewFactory(sgutil::CSession* session, std::u16string key,
                                         std::u16string path, ILibrary* library)
    : TKeywordFileFactory(session, std::move(key), std::move(path),
                          {{true, 25},
                           {true, 159},
                           {false, 4},
                           u"A library view name could not be returned",
                           kViewFactorySource}),
      m_library(library) {}

sgutil::TMngPointer<ILibraryView> CLibraryViewFactory::Create() {
  // The raw pointer keeps the concrete type, which the loader needs as ILibraryViewLoader; made
  // owns the object, also when loading throws.
  auto* view = new CLibraryView(m_session, m_library);
  sgutil::TMngPointer<ILibraryView> made(view);
  internal::ThrowAsNotAvailable<CFactoryLibraryViewNotAvailable, CLibraryViewFileFormatException>(
      [&] {
        // The file is parsed from memory, read whole with one read.
        const sgutil::TMngPointer<sgutil::IStreamBuffer> file =
            sgdas::GetRedirector(m_session)->CreateStreamBuffer(m_key, m_path, kOpenWhole);
        const uint32_t length = file->GetLength();
        sgutil::TMngPointer<sgutil::IStreamBuffer> memory(
            new sgutil::CMemStreamBuffer(length, 4096));
        memory->CopyBytes(*file, 0, length);
        // Puts the copy at its start, where the loader has to begin reading.
        memory->Seek(0, sgutil::kSeekFromBegin);
        LoadLibraryViewFile(m_session, memory, *view);
      },
      kViewFactoryFailed, kViewFactorySource);
  return made;
}

}  // namespace ure
