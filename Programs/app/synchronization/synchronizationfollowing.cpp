#include "app/synchronization/synchronizationfollowing.h"

#include "sgutil/core/exception.h"
#include "ureappframework/synchronization/synchronizationtargetinput.h"
#include "ureapputil/synchronization/synchronizationevent.h"

SFollowedPlace FindFollowedPlace(
    const ureapputil::CSynchronizationEvent& event, bool highlight, bool precise,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    const std::u16string& documentEditorId) {
  SFollowedPlace place;
  try {
    if (const int32_t item = event.GetFirstItemId(); item != -1) {
      // A picture or page: its title and language say nothing this
      // library's documents could be searched for.
      std::u16string editorId;
      place.input = ureappframework::BuildMultimediaSynchronizationInput(
          item, event.GetPublicationKey(), objects, kFollowedImageEditorId, kFollowedHTMLEditorId,
          editorId);
      if (place.input.Get() != nullptr) place.editorId = editorId;
      return place;
    }
    place.input =
        ureappframework::BuildSynchronizationTargetInput(event, highlight, precise, objects);
    place.editorId = documentEditorId;
  } catch (const sgutil::CException&) {
    // A library file that cannot be read: to the user, a place this
    // library does not hold.
    place = {};
  }
  return place;
}
