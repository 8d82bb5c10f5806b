#pragma once
// CResearchAreaMostOccurrenceCtrl: the research area's list of the
// documents with the most hits ("Häufigste Ergebnisse"): the ranked list
// of urectls::CMostOccurrenceCtrl with a picture per publication category
// (a second form for a document already opened from the list), a context
// menu, Shift+Enter to open a row in the group of all publications
// (kOpenInAllPublicationsCode to the parent), and the input-method state
// kept in the "PubNaviFindIME" preference, which the publication list's
// find field shares. The list losing the focus sends NM_KILLFOCUS to the
// parent. Lifecycle and threading as the base control.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "sgctls/controls/popupmenu.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "urectls/mostoccurrencectrl.h"

class CMostOccurrencesSpeakableItemIterator;

class CResearchAreaMostOccurrenceCtrl : public urectls::CMostOccurrenceCtrl {
 public:
  static constexpr int32_t kOpenInAllPublicationsCode = 1952;
  static constexpr int32_t kImageCount = 22;
  // The context menu and its commands.
  static constexpr uint16_t kContextMenuId = 31209;
  static constexpr uint32_t kOpenCommand = 30044;
  static constexpr uint32_t kOpenInAllPublicationsCommand = 30045;
  static constexpr uint32_t kPreviousCommand = 30059;
  static constexpr uint32_t kNextCommand = 30058;

  // The record of kOpenInAllPublicationsCode: the row's document with the
  // ranges (start, length) of its hits, in hit order.
  struct SOpenInAllPublications {
    sgctls::controls::NmHdr hdr;
    int32_t publication = -1;
    int32_t documentNumber = -1;
    Hits hits;
    bool openDirectly = true;
  };

  CResearchAreaMostOccurrenceCtrl();
  ~CResearchAreaMostOccurrenceCtrl() override;

  // The base's arguments; itemIcons are pictures 0 and 1 (rows of no known
  // category), the category pictures come from the program's resources. A
  // missing category picture leaves the rows with pictures 0 and 1 only.
  bool Create(const SCreateArgs& args);

  // "row of rows \ citation" for the selected row (the row with the
  // selection mark); empty when no row has it.
  std::u16string GetSelectedRowCaption();
  // Sends kOpenInAllPublicationsCode for the row's document and hits.
  void OpenInAllPublications(int32_t row);
  // The rows' spoken description answers the screen reader for the list;
  // the research objects' library gives the publications' titles.
  void SetResearchObjects(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);

  // The picture pair of a row's category (0 for none known); the picture
  // is the pair plus 1 for a document already opened.
  static int32_t GetCategoryPair(const std::u16string& category);
  // The context menu's entries as they show for the list now (commands
  // that do not apply greyed).
  std::vector<sgctls::controls::MenuEntry> GetContextMenuEntries();
  // The selection mark; -1 for none.
  int32_t GetSelectionMark();
  // The first selected row; -1 for none.
  int32_t GetFirstSelectedRow();

 protected:
  int32_t GetItemImage(const std::u16string& text1, bool visited) override;
  void OnListSetFocus() override;
  void OnListKillFocus() override;
  // The point is in screen coordinates; (-1, -1) for a request from the
  // keyboard.
  void OnContextMenuRequest(platform::WindowHandle window, platform::Point point) override;
  // A right click on a row: the window, and the screen point packed as x
  // in the low and y in the high 16 bits.
  platform::LResult OnMessage1124(platform::WParam wParam, platform::LParam lParam) override;
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  // Shows the menu at the screen point and answers the chosen command (0
  // for none); tests choose without a menu on screen.
  virtual uint32_t ChooseMenuCommand(const std::vector<sgctls::controls::MenuEntry>& entries,
                                     platform::Point screen);

 private:
  // Where a context menu for the point opens, in screen coordinates.
  platform::Point ContextMenuPoint(platform::Point screen);

  std::vector<platform::Image> m_images;
  std::unique_ptr<CMostOccurrencesSpeakableItemIterator> m_description;
};
