#pragma once
// CResearchDocumentEditorOpenHandler: the open handler of the research
// editors. It makes the editor input of a request, chooses the editor by
// its id (documents, images, HTML and URLs) and posts the opening to the
// page, which reuses an open editor whose input is equal. WAV sounds play
// on the wave-out device without an editor. Made by its owner with the
// editor ids of the preferences and the mode flag (true for the research
// browser's editors and the accessible part). User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "appframework/parts/ieditorinput.h"
#include "platform/windows/message.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/browser/ilookupdialog.h"
#include "ureappframework/browser/iresearchdocumentopenhandler.h"

namespace ure {
class IMultimediaData;
}

namespace ureappframework {

// A sound playing through the media pipelines.
class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  // False once the sound has ended, failed or was stopped.
  virtual bool IsPlaying() = 0;
  virtual void Stop() = 0;
};

class CResearchDocumentEditorOpenHandler : public IResearchDocumentOpenHandler {
 public:
  // The audio player may be empty (no sound is played then).
  CResearchDocumentEditorOpenHandler(
      const std::u16string& documentEditorId, const std::u16string& imageEditorId,
      const std::u16string& htmlEditorId,
      const sgutil::TMngPointer<sgmmutil::CWaveOutDevice>& audioPlayer, bool accessibleMode,
      platform::WindowHandle owner);

  bool IsAccessibleMode() override { return m_accessibleMode; }
  void OpenDocumentReference(const ObjectsPointer& provider,
                             const ure::CDocumentTextReference& reference, int32_t start,
                             int32_t end, bool accessible) override;
  void OpenDocumentReference(const ObjectsPointer& provider,
                             const ure::CDocumentTextReference& reference) override;
  void OpenMultimedia(const ObjectsPointer& provider, const std::u16string& text,
                      const std::u16string& managerName, int32_t item, int32_t secondItem) override;
  // A multimedia item (picture or HTML) opens in its viewer, titled by
  // the research objects' multimedia collection when it holds the manager,
  // else by the manager; a picture of a publication's manager (kind 2) and
  // an HTML item only when the library holds that publication and can open
  // it; pictures of managers of other kinds never. Bible
  // citations open the first one's verses in the research objects'
  // Bible, marked; a publication citation opens its first place, marked
  // (one the library lacks: in the first publication collection that
  // holds its document). Target texts open nothing.
  void OpenImageMapLink(const ObjectsPointer& provider,
                        const ureapputil::CMultimediaMapLinkInfo& link,
                        const ManagerPointer& manager) override;
  // WAV items (minor types 0 and 2) play on the wave-out device, MP3 items
  // (minor type 3) through the media pipelines: a request while an MP3
  // sound plays stops it and starts nothing, one after it has ended starts
  // the new sound. A sound that cannot be played is dropped quietly.
  void PlayAudioItem(const ManagerPointer& manager, int32_t item) override;
  // Shows the look-up dialog over the text; after OK one chosen document
  // opens as itself, several as one multiple-document editor; one chosen
  // audio item plays as from a document, one image opens in its viewer,
  // several items open as one generated list.
  // Nothing chosen, or no dialog set, opens nothing.
  void OpenMultipleTargets(const ObjectsPointer& provider, const std::u16string& text) override;
  // The look-up dialog; not owned, may be null.
  void SetLookupDialog(ILookupDialog* dialog) { m_lookupDialog = dialog; }
  void OpenUrlInput(const ObjectsPointer& provider, const std::u16string& url,
                    const std::u16string& title) override;
  void OpenUrlInput(const std::u16string& url, const std::u16string& title) override;
  void ReportCitationNotAvailable(const sgutil::TMngPointer<ure::ILibrary>& library,
                                  const ure::CPublicationCitationInfo& citation) override;
  void ReportPublicationNotAvailable(uint16_t language, const std::u16string& title) override;

  // Posts the opening of the input in the editor of the id.
  virtual void OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                          const std::u16string& editorId);
  virtual bool HasAudioPlayer() { return m_audioPlayer != nullptr; }
  virtual bool PlayAudio(sgmmutil::CWaveOutDevice::IWaveSource& source);

  // The publication title a not-available report names: of the first
  // document id the librarian resolves, else the citation's own title,
  // else its symbol.
  static std::u16string CitationPublicationTitle(ure::ILibrary* library,
                                                 const ure::CPublicationCitationInfo& citation);

 protected:
  // Shows the modal warning box over the owner window.
  virtual void ShowWarning(const std::u16string& title, const std::u16string& message);
  // Starts an MP3 item: its content (storage kinds 0 and 1) or the file its
  // location names. Null when it cannot start.
  virtual std::unique_ptr<ISoundPlayer> StartMp3(
      const sgutil::TMngPointer<ure::IMultimediaData>& data, uint32_t item, uint32_t storageKind);

 private:
  void OpenImageMapBibleCitation(const ObjectsPointer& provider,
                                 const ureapputil::CMultimediaMapLinkInfo& link);
  void OpenImageMapPublicationCitation(const ObjectsPointer& provider,
                                       const ureapputil::CMultimediaMapLinkInfo& link);

  std::u16string m_documentEditorId;
  std::u16string m_imageEditorId;
  std::u16string m_htmlEditorId;
  bool m_accessibleMode;
  platform::WindowHandle m_owner;
  sgutil::TMngPointer<sgmmutil::CWaveOutDevice> m_audioPlayer;
  ILookupDialog* m_lookupDialog = nullptr;
  // The last MP3 sound started.
  std::unique_ptr<ISoundPlayer> m_mp3Player;
};

}  // namespace ureappframework
