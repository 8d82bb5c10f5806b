/*
 * Turns what a reader activates in a research document (a reference, a picture region, a sound, a
 * choice among several targets, a URL) into an editor input with the id of the editor to show it,
 * or into a playing sound. The open methods end in OpenEditor, which passes input and id on to the
 * active page; cited ranges travel along as annotations in the input's model. Targets that cannot
 * be resolved or read mostly end in a quiet return, while a missing publication can be reported
 * through a warning box. MP3 sounds run on a media pipeline held by the handler between calls, so
 * a later request can stop the one that is playing.
 */
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "appframework/dialogs/messagebox.h"
#include "fenkappframework/fenklocale.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/media/mediapipeline.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/multimedia/wavedecoder.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/citationtargetcollection.h"
#include "ureappframework/browser/linkresolution.h"
#include "ureappframework/browser/publicationcitationtargets.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"
#include "ureformats/multimedia/multimediadata.h"

namespace ureappframework {

namespace open_handler {

// Replaces the first "%s" of the format by the text.
std::u16string FormatWithTitle(const std::u16string& format, const std::u16string& title) {
  // A format without the marker comes back unchanged, and a "%s" inside the title is not replaced
  // in turn. For "No %s here" the marker is at 3, so the result is "No ", the title, and the rest
  // from 5 on, " here".
  const size_t at = format.find(u"%s");
  if (at == std::u16string::npos) return format;
  return format.substr(0, at) + title + format.substr(at + 2);
}

// Whether the library lists the publication whose media the manager holds
// (its symbol, and its year when the manager names one) and can open it.
bool HoldsManagersPublication(ure::ILibrary& library, ure::IMultimediaManager& manager) {
  fenk::CFENKString librarySymbol;
  fenk::CFENKString publicationSymbol;
  int32_t year = 0;
  manager.GetRestrictions(librarySymbol, publicationSymbol, year);
  // A manager that names no publication matches no entry, not even one whose symbol is empty.
  if (publicationSymbol.empty()) return false;
  const uint32_t entries = library.GetEntryCount();
  for (uint32_t entry = 0; entry < entries; ++entry) {
    fenk::CFENKString symbol;
    library.GetEntrySymbol(symbol, entry);
    // The year counts only when the manager gives one above 0. With 2010, an entry of the same
    // symbol from 2009 is passed over; with 0, the first entry of that symbol is taken whatever
    // its year.
    if (symbol != publicationSymbol || (year > 0 && library.GetEntryYear(entry) != year)) continue;
    // The first matching entry settles the answer; later entries with the same symbol are not
    // looked at.
    return library.IsEntryAvailable(entry);
  }
  return false;
}

}  // namespace open_handler

CResearchDocumentEditorOpenHandler::CResearchDocumentEditorOpenHandler(
    const std::u16string& documentEditorId, const std::u16string& imageEditorId,
    const std::u16string& htmlEditorId,
    const sgutil::TMngPointer<sgmmutil::CWaveOutDevice>& audioPlayer, bool accessibleMode,
    platform::WindowHandle owner)
    : m_documentEditorId(documentEditorId),
      m_imageEditorId(imageEditorId),
      m_htmlEditorId(htmlEditorId),
      m_accessibleMode(accessibleMode),
      m_owner(owner),
      m_audioPlayer(audioPlayer) {}

// The reference says which document to open, the range what to mark in it. Start and end are text
// positions, while the annotation wants a length: 120 to 135 becomes position 120 with length 15.
// Equal values give an annotation of length 0, and a start of -1 opens the document unmarked.
void CResearchDocumentEditorOpenHandler::OpenDocumentReference(
    const ObjectsPointer& provider, const ure::CDocumentTextReference& reference, int32_t start,
    int32_t end, bool) {
  sgutil::TMngPointer<CAnnotatedResearchDocumentReferenceEditorInput> input(
      new CAnnotatedResearchDocumentReferenceEditorInput(provider, reference));
  // A range that ends before it starts marks nothing.
  if (start != -1 && start >= 0 && end >= start) {
    // The mark is put into the input's model before the input is handed over, so the editor finds
    // it there from the start.
    input->GetAnnotationModel()->AddAnnotation(
        CreateCitationAnnotation(),
        PositionPointer(new appframework::CPosition(start, end - start)));
  }
  OpenEditor(input, m_documentEditorId);
}

void CResearchDocumentEditorOpenHandler::OpenDocumentReference(
    const ObjectsPointer& provider, const ure::CDocumentTextReference& reference) {
  OpenDocumentReference(provider, reference, -1, -1, false);
}

void CResearchDocumentEditorOpenHandler::OpenMultimedia(const ObjectsPointer& provider,
                                                        const std::u16string& text,
                                                        const std::u16string& managerName,
                                                        int32_t item, int32_t secondItem) {
  OpenEditor(sgutil::TMngPointer<appframework::IEditorInput>(
                 new CMultimediaEditorInput(provider, text, managerName, item, secondItem)),
             m_imageEditorId);
}

// The link's target kind picks the path: 3 goes to the Bible citation, 2 to the publication
// citation, and 0 names a multimedia item of the given manager, handled below. Any other kind, a
// missing manager or a negative item number opens nothing.
void CResearchDocumentEditorOpenHandler::OpenImageMapLink(
    const ObjectsPointer& provider, const ureapputil::CMultimediaMapLinkInfo& link,
    const ManagerPointer& manager) {
  if (link.GetTargetKind() == 3) {
    OpenImageMapBibleCitation(provider, link);
    return;
  }
  if (link.GetTargetKind() == 2) {
    OpenImageMapPublicationCitation(provider, link);
    return;
  }
  int32_t item = -1;
  if (link.GetTargetKind() != 0 || !link.GetItemNumber(item) || manager == nullptr || item < 0)
    return;
  const sgutil::TMngPointer<ure::IMultimediaData> data = manager->GetData();
  if (data == nullptr) return;
  uint32_t storage = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
  uint8_t third = 0;
  std::u16string first;
  std::u16string second;
  uint32_t id = 0;
  data->GetItemHeader(static_cast<uint32_t>(item), storage, major, minor, third, first, second, id);
  // Major type 1 goes to the image editor and 3 to the HTML editor; other types are not opened
  // from a picture region.
  if (major != 1 && major != 3) return;
  const std::u16string editorId = major == 1 ? m_imageEditorId : m_htmlEditorId;
  const fenk::CFENKString symbol = manager->GetSymbol();
  // The title: that of the research objects' multimedia collection when it
  // holds the manager, else that of the first of the configuration's
  // collections that does. The viewer then finds the manager in that
  // collection by its symbol: a publication's own set is often not in the
  // current one.
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> collection;
  // An empty title means that no collection has been found to hold the manager, and the steps
  // below test for that. The collection name stays empty when the research objects' own collection
  // holds it, and is filled only for one found through the configuration.
  fenk::CFENKString title;
  std::u16string collectionName;
  try {
    if (provider != nullptr) collection = provider->GetMultimediaManagerCollection();
    // Being found is not enough: the index reported must also lie within the collection's count.
    const auto holds = [&symbol](ure::IMultimediaManagerCollection& each) {
      uint32_t held = 0;
      return each.FindMultimediaManager(symbol, held) && held < each.GetCount();
    };
    if (collection != nullptr && holds(*collection)) {
      title = collection->GetTitle();
    } else if (const sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
                   provider != nullptr ? provider->GetResearchConfiguration()
                                       : sgutil::TMngPointer<ure::IResearchConfiguration>();
               configuration != nullptr) {
      // Reached only when the current collection is absent or does not hold the manager. The first
      // collection in the configuration's order that holds it wins.
      for (uint32_t i = 0; i < configuration->GetMultimediaCollectionCount(); ++i) {
        const sgutil::TMngPointer<ure::IMultimediaManagerCollection> each =
            configuration->GetMultimediaCollection(i);
        if (each == nullptr || !holds(*each)) continue;
        title = each->GetTitle();
        const fenk::CFENKString name = each->GetSymbol();
        // The symbol is copied code by code, without a conversion to Unicode, because it serves as
        // a key and not as text to show. The manager's symbol is passed to the input in the same
        // way below.
        collectionName.assign(name.begin(), name.end());
        break;
      }
    }
    // A picture of a library manager (kind 1) opens as it is; one of a
    // publication's manager (kind 2), and every HTML item, only when the
    // library holds that publication and can open it, and then under the
    // collection's title at least. Other managers open nothing.
    const int32_t kind = manager->GetKind();
    // HTML items take this path even when the manager's kind is 1. An item of major type 1 with
    // kind 1 skips both branches and needs no library.
    if (major == 3 || kind == 2) {
      sgutil::TMngPointer<ure::ILibrary> library;
      if (provider != nullptr) library = provider->GetLibrary();
      if (library == nullptr || !open_handler::HoldsManagersPublication(*library, *manager)) return;
      // Fills the gap only when neither search gave a title; a title already found is kept.
      if (title.empty() && collection != nullptr) title = collection->GetTitle();
    } else if (kind != 1) {
      return;
    }
  } catch (const sgutil::CException&) {
    // A library or collection that cannot answer opens nothing.
    return;
  }
  // The manager's own title where no collection names one.
  if (title.empty()) title = manager->GetTitle();
  OpenEditor(
      sgutil::TMngPointer<appframework::IEditorInput>(new CMultimediaEditorInput(
          provider, fenkappframework::ToCaptionFontText(title, 0xFFFF, 0),
          std::u16string(symbol.begin(), symbol.end()), item, link.GetMapValue(), collectionName)),
      editorId);
}

// Of the citations in the link only the first is followed. The located range goes on to
// OpenDocumentReference, which does the marking; start and end begin as -1, so a range that was
// not filled in marks nothing.
void CResearchDocumentEditorOpenHandler::OpenImageMapBibleCitation(
    const ObjectsPointer& provider, const ureapputil::CMultimediaMapLinkInfo& link) {
  std::vector<fenk::CBibleCitation> citations;
  if (provider == nullptr || !link.GetBibleCitations(citations) || citations.empty()) return;
  ure::CDocumentTextReference reference;
  int32_t start = -1;
  int32_t end = -1;
  try {
    if (!LocateBibleCitation(*provider, nullptr, citations.front(), reference, start, end)) return;
  } catch (const sgutil::CException&) {
    // A Bible that cannot be read opens nothing; the region is only a picture.
    return;
  }
  OpenDocumentReference(provider, reference, start, end, false);
}

// Works in two steps: first it settles on a single text reference, from the library or else from
// another collection, then it opens that reference. The optional stays empty when neither yields a
// target, and the method returns without opening.
void CResearchDocumentEditorOpenHandler::OpenImageMapPublicationCitation(
    const ObjectsPointer& provider, const ureapputil::CMultimediaMapLinkInfo& link) {
  if (provider == nullptr) return;
  const sgutil::TMngPointer<ure::ILibrary> library = provider->GetLibrary();
  if (library == nullptr) return;
  std::vector<ure::CDocumentIndexPublicationCitationInfo> available;
  std::vector<ure::CDocumentIndexPublicationCitationInfo> unavailable;
  std::optional<ure::CDocumentTextReference> found;
  try {
    if (CollectImageLinkCitationTarget(link, *library, available, unavailable)) {
      // A citation the library knows but that carries no text reference ends here; the other
      // collections are not tried for it.
      if (available.empty() || available.front().GetTextReferences().empty()) return;
      // The resolver takes the plain citation type, so the index citations are copied into a
      // vector of that type first.
      const std::vector<ure::CPublicationCitationInfo> citations(available.begin(),
                                                                 available.end());
      const std::vector<ure::CDocumentTextReference> targets =
          ResolvePublicationCitationTargets(library, citations, true);
      // Several targets may come back, but a picture region opens one document, so the first is
      // used.
      if (!targets.empty()) found = targets.front();
    } else if (!unavailable.empty() && !unavailable.front().GetNumberList().empty()) {
      // Not in the library: the first publication collection of the
      // configuration that holds the document in the library's language.
      const uint32_t id = unavailable.front().GetNumberList().front();
      const sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
          provider->GetResearchConfiguration();
      const uint32_t count =
          configuration != nullptr ? configuration->GetPublicationCollectionCount() : 0;
      // The test of found ends the loop at the first hit, so the order of collections in the
      // configuration decides.
      for (uint32_t i = 0; i < count && !found; ++i) {
        const sgutil::TMngPointer<ure::IPublicationCollection> collection =
            configuration->GetCollection(configuration->GetPublicationCollectionID(i));
        ure::CDocumentReference document;
        if (collection != nullptr &&
            collection->FindDocument(library->GetLanguage(), id, document)) {
          // The two -1 values mean that the document is known but no place in it. Nothing is
          // marked for such a target further down.
          found = ure::CDocumentTextReference(document, -1, -1);
        }
      }
    }
  } catch (const sgutil::CException&) {
    // A library or collection that cannot answer opens nothing.
    return;
  }
  if (!found) return;
  // The reference keeps the start but gets length 0; the full range goes into the annotation. A
  // target at 40 with length 12 opens with the reference 40, 0 and the mark 40, 12.
  sgutil::TMngPointer<CAnnotatedResearchDocumentReferenceEditorInput> input(
      new CAnnotatedResearchDocumentReferenceEditorInput(
          provider, ure::CDocumentTextReference(*found, found->GetTextStart(), 0)));
  if (found->GetTextStart() >= 0 && found->GetTextLength() >= 0) {
    input->GetAnnotationModel()->AddAnnotation(CreateCitationAnnotation(),
                                               PositionPointer(new appframework::CPosition(
                                                   found->GetTextStart(), found->GetTextLength())));
  }
  OpenEditor(input, m_documentEditorId);
}

// The item header decides how to play: major type 0 is sound, with minor 3 going to the MP3
// pipeline and minor 0 or 2 to the wave decoder and the shared audio player. Anything else is
// ignored. MP3 needs no audio player, so HasAudioPlayer is asked only on the wave path.
void CResearchDocumentEditorOpenHandler::PlayAudioItem(const ManagerPointer& manager,
                                                       int32_t item) {
  if (manager == nullptr || item < 0) return;
  const sgutil::TMngPointer<ure::IMultimediaData> data = manager->GetData();
  if (data == nullptr) return;
  try {
    uint32_t storage = 0;
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t third = 0;
    std::u16string first;
    std::u16string second;
    uint32_t id = 0;
    data->GetItemHeader(static_cast<uint32_t>(item), storage, major, minor, third, first, second,
                        id);
    if (major != 0) return;
    if (minor == 3) {
      // The running sound is not compared with the requested item: while any MP3 plays, a request
      // for another one only stops it, and a further request is needed to start the new one.
      if (m_mp3Player != nullptr) {
        // A second request while the sound plays stops it; after it has
        // ended the request starts the new sound.
        const bool playing = m_mp3Player->IsPlaying();
        // The playing state was read beforehand, because the player is gone after the reset and
        // could no longer be asked.
        if (playing) m_mp3Player->Stop();
        m_mp3Player.reset();
        if (playing) return;
      }
      // The player is kept in the member so that the sound goes on after this call returns. A
      // failed start leaves the member null, which the next request treats as nothing playing.
      m_mp3Player = StartMp3(data, static_cast<uint32_t>(item), storage);
      return;
    }
    if ((minor != 0 && minor != 2) || !HasAudioPlayer()) return;
    ure::CWAVDecoder decoder(data.Get(), static_cast<uint32_t>(item));
    PlayAudio(decoder);
  } catch (const sgutil::CException&) {
    // A damaged item or a device that cannot play: the click does nothing.
  }
}

// Lets the user choose among the targets of one link and then opens the choice like a direct link.
// One document or item opens by itself, several open as a generated document in the document
// editor. Without a lookup dialog, or when the dialog is cancelled, nothing happens.
void CResearchDocumentEditorOpenHandler::OpenMultipleTargets(const ObjectsPointer& provider,
                                                             const std::u16string& text) {
  if (m_lookupDialog == nullptr) return;
  const sgutil::TMngPointer<fenkappframework::CFENKLocale> locale =
      fenkappframework::CFENKLocale::GetInstance();
  SLookupSelection selection;
  if (!m_lookupDialog->Show(m_owner, provider, FrameworkBundleText(u"LOOKUP_TITLE"),
                            FrameworkBundleText(u"OK"), FrameworkBundleText(u"CANCEL"), text,
                            locale != nullptr && locale->IsRightToLeft(), selection)) {
    return;
  }
  if (selection.kind == SLookupSelection::kDocuments) {
    if (selection.references.empty()) return;
    if (selection.references.size() == 1) {
      OpenDocumentReference(provider, selection.references.front());
      return;
    }
    OpenEditor(sgutil::TMngPointer<appframework::IEditorInput>(
                   new CResearchMultipleDocumentEditorInput(provider, selection.references)),
               m_documentEditorId);
    return;
  }
  if (selection.kind != SLookupSelection::kMultimediaItems || selection.items.empty() ||
      provider == nullptr) {
    return;
  }
  // The selection names its manager by symbol and number; the object is fetched only now, and the
  // item numbers are meant for this manager.
  const ManagerPointer manager = provider->GetMultimediaManager(selection.symbol, selection.number);
  if (manager == nullptr || manager->GetData() == nullptr) return;
  if (selection.items.size() > 1) {
    // Several items: one generated list of them.
    std::vector<CMultimediaMultipleDocumentEditorInput::Item> items;
    // The second value of each pair is set to -1, as for the single picture further down, where no
    // second item is given.
    for (const int32_t each : selection.items) items.emplace_back(each, -1);
    OpenEditor(
        sgutil::TMngPointer<appframework::IEditorInput>(new CMultimediaMultipleDocumentEditorInput(
            provider, manager, items, selection.caption)),
        m_documentEditorId);
    return;
  }
  const int32_t item = selection.items.front();
  if (item < 0) return;
  // These receive the item header; only the major type is used, to tell sound from picture.
  uint32_t storage = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
  uint8_t third = 0;
  std::u16string first;
  std::u16string second;
  uint32_t id = 0;
  try {
    manager->GetData()->GetItemHeader(static_cast<uint32_t>(item), storage, major, minor, third,
                                      first, second, id);
  } catch (const sgutil::CException&) {
    return;
  }
  // PlayAudioItem reads the header again and sorts out the sound format itself, so the toggling of
  // a running MP3 applies here too. Items that are neither sound nor picture are left alone.
  if (major == 0) {
    // WAV or MP3 alike, as from a document.
    PlayAudioItem(manager, item);
  } else if (major == 1) {
    const fenk::CFENKString name = manager->GetSymbol();
    // The text shown is the symbol from the selection, while the manager is named by the symbol it
    // reports itself.
    OpenMultimedia(provider, std::u16string(selection.symbol.begin(), selection.symbol.end()),
                   std::u16string(name.begin(), name.end()), item, -1);
  }
}

void CResearchDocumentEditorOpenHandler::OpenUrlInput(const ObjectsPointer& provider,
                                                      const std::u16string& url,
                                                      const std::u16string& title) {
  OpenEditor(
      sgutil::TMngPointer<appframework::IEditorInput>(new CURLEditorInput(provider, url, title)),
      m_htmlEditorId);
}

void CResearchDocumentEditorOpenHandler::OpenUrlInput(const std::u16string& url,
                                                      const std::u16string& title) {
  OpenEditor(sgutil::TMngPointer<appframework::IEditorInput>(new CURLEditorInput(url, title)),
             m_htmlEditorId);
}

// Tries three sources in turn: the title of the library entry that holds one of the cited
// documents, the citation's own title, and last its symbol. The result can be empty, and the
// report then uses the message for an unknown publication.
std::u16string CResearchDocumentEditorOpenHandler::CitationPublicationTitle(
    ure::ILibrary* library, const ure::CPublicationCitationInfo& citation) {
  if (library != nullptr) {
    try {
      if (ure::ILibrarian* librarian = library->GetLibrarian()) {
        // Document numbers the librarian does not know, or that lead to no publication (a negative
        // index), are passed over. The first usable one gives the title, so for the numbers 7 and
        // 9 with only 9 known, the entry holding 9 is named.
        for (const uint32_t documentId : citation.GetNumberList()) {
          ure::CDocumentReference reference;
          if (!librarian->GetDocumentReference(documentId, reference) ||
              reference.GetPublication() < 0)
            continue;
          fenk::CFENKString title;
          library->GetEntryTitle(title, static_cast<uint32_t>(reference.GetPublication()));
          return fenkappframework::ToMessageFontText(title, library->GetLanguage(), 1);
        }
      }
    } catch (const sgutil::CException&) {
      // A library that cannot answer names no publication; the citation's
      // own texts follow.
    }
  }
  if (!citation.GetTitle().empty()) return citation.GetTitle();
  return citation.GetSymbol();
}

// A missing library is allowed: the language is then 0 and the name comes from the citation alone.
void CResearchDocumentEditorOpenHandler::ReportCitationNotAvailable(
    const sgutil::TMngPointer<ure::ILibrary>& library,
    const ure::CPublicationCitationInfo& citation) {
  uint16_t language = 0;
  if (library != nullptr) language = library->GetLanguage();
  ReportPublicationNotAvailable(language, CitationPublicationTitle(library.Get(), citation));
}

// The language is taken but not used, as the texts come from the framework bundle. An empty title
// picks a message of its own, so the box never shows a sentence with a gap.
void CResearchDocumentEditorOpenHandler::ReportPublicationNotAvailable(
    uint16_t, const std::u16string& title) {
  const std::u16string boxTitle = FrameworkBundleText(u"ERROR_PUBLICATIONNOTAVAILABLETITLE");
  const std::u16string message =
      title.empty() ? FrameworkBundleText(u"ERROR_UNKNOWNPUBLICATIONNOTAVAILABLE")
                    : open_handler::FormatWithTitle(
                          FrameworkBundleText(u"ERROR_PUBLICATIONNOTAVAILABLE"), title);
  ShowWarning(boxTitle, message);
}

void CResearchDocumentEditorOpenHandler::ShowWarning(const std::u16string& title,
                                                     const std::u16string& message) {
  appframework::OpenWarning(m_owner, title, message);
}

// The open methods of this class meet here, so a change to how editors are opened is made in this
// one place.
void CResearchDocumentEditorOpenHandler::OpenEditor(
    const sgutil::TMngPointer<appframework::IEditorInput>& input, const std::u16string& editorId) {
  PostOpenEditorInActivePage(input, editorId);
}

namespace open_handler_sound {

// The content of one multimedia item, read on the pipeline's thread.
class CItemByteSource : public platform::MediaByteSource {
 public:
  // The size is read once, when the source is made, and stays fixed as the bound for seeking and
  // reading. It is a 32-bit value, as is the position.
  CItemByteSource(const sgutil::TMngPointer<ure::IMultimediaData>& data, uint32_t item)
      : m_data(data), m_item(item), m_size(data->GetItemDataSize(item)) {}
  uint64_t Size() override { return m_size; }
  bool SetPointer(uint64_t position) override {
    // Tested before the value is narrowed to 32 bits, since a huge position could otherwise wrap
    // into the valid range. A position equal to the size is accepted and stands for the end, where
    // Read returns 0.
    if (position > m_size) return false;
    m_position = static_cast<uint32_t>(position);
    return true;
  }
  // The position never exceeds the size, so the subtraction cannot wrap. With size 1000 and
  // position 900, a request for 256 bytes is cut to 100, and the next one returns 0.
  size_t Read(uint8_t* buffer, size_t count) override {
    const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(count, m_size - m_position));
    if (wanted == 0) return 0;
    try {
      const uint32_t read = m_data->ReadItemData(m_item, m_position, wanted, buffer);
      // The count reported by the item data is capped at what was asked for, which keeps the
      // position within the size and the result within the buffer.
      m_position += std::min(read, wanted);
      return std::min(read, wanted);
    } catch (const sgutil::CException&) {
      // A read failure looks like the end of the data to the pipeline; the exception must not
      // travel into the thread that called.
      return 0;
    }
  }

 private:
  sgutil::TMngPointer<ure::IMultimediaData> m_data;
  uint32_t m_item;
  uint32_t m_size;
  uint32_t m_position = 0;
};

// Ties a pipeline to the byte source it may be reading, so that both live exactly as long as the
// player. For a sound played from a file the source is null.
class CPipelinePlayer : public ISoundPlayer {
 public:
  CPipelinePlayer(std::unique_ptr<CItemByteSource> source,
                  std::unique_ptr<platform::MediaPipeline> pipeline)
      : m_source(std::move(source)), m_pipeline(std::move(pipeline)) {}
  // Ends the pipeline before the source goes. The order of the members gives the same result; the
  // reset states it openly.
  ~CPipelinePlayer() override { m_pipeline.reset(); }
  // There is no callback for the end of a sound; the state is brought up to date only when someone
  // asks. All waiting events are taken from the queue, and completion or an abort marks the sound
  // as ended.
  bool IsPlaying() override {
    int32_t code = 0;
    while (m_pipeline->GetEvent(code)) {
      if (code == platform::kMediaEventComplete || code == platform::kMediaEventErrorAbort)
        m_ended = true;
    }
    return !m_ended && m_pipeline->IsRunning();
  }
  void Stop() override { m_pipeline->Stop(); }

 private:
  // The source outlives the pipeline that reads it.
  std::unique_ptr<CItemByteSource> m_source;
  std::unique_ptr<platform::MediaPipeline> m_pipeline;
  // Remembered because an event read from the queue does not come again: once set, later calls
  // still report that the sound is over.
  bool m_ended = false;
};

}  // namespace open_handler_sound

// Returns a player that is already running, or null on any failure, so the caller has one case to
// handle. Storage kinds 0 and 1 are streamed from the item's own data; for the others the item's
// location must be a URL that leads to an existing file.
std::unique_ptr<ISoundPlayer> CResearchDocumentEditorOpenHandler::StartMp3(
    const sgutil::TMngPointer<ure::IMultimediaData>& data, uint32_t item, uint32_t storageKind) {
  try {
    // Declared before the pipeline, so that on an early return or an exception the pipeline is
    // destroyed first and never reads from a dead source.
    std::unique_ptr<open_handler_sound::CItemByteSource> source;
    std::unique_ptr<platform::MediaPipeline> pipeline;
    if (storageKind == 0 || storageKind == 1) {
      source = std::make_unique<open_handler_sound::CItemByteSource>(data, item);
      pipeline = platform::MediaPipeline::OpenStream(*source);
    } else {
      std::u16string path;
      if (!ure::CMultimediaData::GetFilePathFromUrl(
              fenk::FENKToWString(data->GetItemLocation(item), 0xFFFF, 0), path) ||
          !sgutil::FileExists(path)) {
        return nullptr;
      }
      pipeline = platform::MediaPipeline::OpenFile(path);
    }
    // Started before it is wrapped, so a player is returned only for a pipeline that did start.
    // Moving the unique pointers leaves the source object at its address, and the pipeline's
    // reference to it stays valid.
    if (pipeline == nullptr || !pipeline->Run()) return nullptr;
    return std::make_unique<open_handler_sound::CPipelinePlayer>(std::move(source),
                                                                 std::move(pipeline));
  } catch (const sgutil::CException&) {
    return nullptr;
  }
}

// The device is touched only when there is one; without it the answer is false, the same as for a
// device that refuses the sound.
bool CResearchDocumentEditorOpenHandler::PlayAudio(sgmmutil::CWaveOutDevice::IWaveSource& source) {
  return HasAudioPlayer() && m_audioPlayer->Play(source);
}

}  // namespace ureappframework
