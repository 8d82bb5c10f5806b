/*
 * Checks the generated document that lists multimedia items: its text, its links and what a
 * selected link does. Each test fills manager->data->items, builds an input from pairs of item
 * index and picture region (-1 for none), and lets a provider turn that into a document. The text
 * is then cut into lines, and the link ranges are compared with them. Codes are two bytes wide,
 * while text lengths and link ranges count bytes, hence the halving and doubling throughout.
 * Selected links end in a recording handler, which shows the item they reached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/controller/ibrowsercontroller.h"
#include "fenksystem/sessionunit.h"
#include "librarywriter/contentblockwriter.h"
#include "printfixture/printfixture.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/content/multimediamultiplecontentprovider.h"
#include "ureappframework/content/tests/multimedialistfakes.h"
#include "ureappframework/tests/contentproviderfakes.h"

namespace ureappframework {
namespace multimedia_list_test {
namespace {

using multimedia_fakes::CListManager;
using multimedia_fakes::CRecordingOpenHandler;
using multimedia_fakes::SListItem;

// GetTextLength counts bytes, so half of it is the room needed in codes. ReadText takes and
// returns a count of codes, and the second resize drops whatever it did not fill.
std::u16string TextOf(fenk::IDocument& document) {
  std::u16string codes(document.GetTextLength() / 2, u'\0');
  codes.resize(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0));
  return codes;
}

// A tagged block of a picture's map with regions of these names.
std::string MapOf(const std::vector<std::u16string>& names) {
  // A region is later picked by its position here: with North and South, region 1 is South and
  // region 2 does not exist.
  std::vector<std::string> entries;
  for (const std::u16string& name : names) {
    entries.push_back(librarywriter::MultipleLinkItem(name, u"tip", 0, {0, 0, 10, 10},
                                                      librarywriter::NumberTarget(1)));
  }
  return librarywriter::ContentBlock(1, {{0, librarywriter::ItemList(entries)}});
}

class CThemelessLibrary : public content_fakes::CLanguageLibrary {
 public:
  uint32_t GetThemeCount() override { return 0; }
};

// The session is declared first, so it is built before the objects and the manager and destroyed
// after them. Keep that order when adding members.
class MultimediaList : public ::testing::Test {
 protected:
  MultimediaList() : session(fenksystem::kTestSessionName) {
    objects->library.Reset(new CThemelessLibrary);
  }

  std::u16string Codes(const std::u16string& text) const { return fenk::WStringToFENK(text, 0, 0); }
  // The line texts between the title and the end, one per paragraph.
  static std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    // Two paragraph codes in a row close the title. A text without them yields no lines, just as
    // an empty list does, so tests check the count before they index.
    size_t at = text.find(u"\xFB68\xFB68");
    if (at == std::u16string::npos) return lines;
    at += 2;
    // A line counts only once its own paragraph code is found, so the end code after the last one
    // is dropped. Title, FB68, FB68, Song, FB68, FB6A gives the single line Song. The step moves
    // at first, because the next search starts from it.
    for (size_t end = text.find(u'\xFB68', at); end != std::u16string::npos;
         at = end + 1, end = text.find(u'\xFB68', at)) {
      lines.push_back(text.substr(at, end - at));
    }
    return lines;
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<content_fakes::CObjects> objects{new content_fakes::CObjects};
  sgutil::TMngPointer<CListManager> manager{new CListManager};
};

// Audio, a picture with named regions, a video, another audio.
TEST_F(MultimediaList, EachItemGetsItsLineAndOnlyAudioAndPictureLinesLink) {
  // The second number is the major type: 0 for the audio items, 1 for the picture, 2 for the
  // video. It decides whether a line links and with which kind.
  manager->data->items = {{0, 0, 0, Codes(u"Song"), {}},
                          {1, 1, 2, Codes(u"Map"), MapOf({Codes(u"North"), Codes(u"South")})},
                          {0, 2, 0, Codes(u"Film"), {}},
                          {0, 0, 0, Codes(u"Hymn"), {}}};
  // The pair {1, 1} asks for the picture's second region, so its line must read Map : South and
  // not Map : North.
  CMultimediaMultipleDocumentEditorInput input(objects, manager,
                                               {{0, -1}, {1, 1}, {2, -1}, {3, -1}}, u"");
  // The factory chooses the provider from the input it is given; the cast below proves which type
  // it made.
  const sgutil::TMngPointer<IResearchBrowserContentProvider> made =
      CreateResearchBrowserContentProvider(&input);
  auto* provider = dynamic_cast<CMultimediaMultipleBrowserContentProvider*>(made.Get());
  ASSERT_NE(provider, nullptr);
  ASSERT_NE(provider->GetDocumentIndex(), nullptr);
  const std::u16string text = TextOf(*provider->GetDocument());
  EXPECT_EQ(text.front(), u'\xFAAD');
  EXPECT_EQ(text.back(), u'\xFB6A');
  const std::vector<std::u16string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], Codes(u"Song"));
  EXPECT_EQ(lines[1], Codes(u"Map : South"));
  EXPECT_EQ(lines[2], Codes(u"Film"));
  EXPECT_EQ(lines[3], Codes(u"Hymn"));

  std::vector<fenk::CTextLink> links;
  provider->GetTextLinkProvider()->GetLinksOverlappingRange(
      0, static_cast<uint32_t>(text.size() * 2), links);
  ASSERT_EQ(links.size(), 3u);
  // Kind 100 marks an audio line and 101 a picture line. The film has no link, so the third link
  // belongs to the fourth line.
  const int32_t kinds[] = {100, 101, 100};
  const std::u16string linked[] = {lines[0], lines[1], lines[3]};
  for (size_t i = 0; i < links.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(links[i].GetKind(), kinds[i]);
    EXPECT_EQ(text.substr(links[i].GetStart() / 2, (links[i].GetEnd() - links[i].GetStart()) / 2),
              linked[i]);
  }
  // A range that only touches a line's end finds no link there.
  std::vector<fenk::CTextLink> touching;
  // A link's end is exclusive: the two bytes from there hold the paragraph code after the first
  // line.
  provider->GetTextLinkProvider()->GetLinksOverlappingRange(links[0].GetEnd(),
                                                            links[0].GetEnd() + 2, touching);
  EXPECT_TRUE(touching.empty());

  // The last line plays the last item, not the third; the picture line
  // opens the picture with its region.
  CRecordingOpenHandler handler;
  // The listener gets the provider's own links and link provider, so a link selected here can be
  // traced to its item and its changed state read back from the provider.
  CMultimediaMultipleLinkEventListener listener(objects, manager, input.GetItems(),
                                                provider->GetLinks(),
                                                provider->GetTextLinkProvider(), nullptr, &handler);
  listener.LinkSelected(links[2]);
  listener.LinkSelected(links[1]);
  // Link 2 must play item 3. Using the link's position as the item index would have reached the
  // film.
  EXPECT_EQ(handler.played, std::vector<int32_t>({3}));
  ASSERT_EQ(handler.opened.size(), 1u);
  EXPECT_EQ(handler.opened[0], std::make_pair(1, 1));
  std::vector<fenk::CTextLink> again;
  // The links are fetched again because the earlier copies were taken before the selection; the
  // flag of 1 is what selecting the line left in the provider.
  provider->GetTextLinkProvider()->GetLinksOverlappingRange(links[2].GetStart(), links[2].GetEnd(),
                                                            again);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].GetFlag(), 1);
}

// An item the data does not hold, a picture's region its map lacks, and a
// picture whose map is damaged: the list still opens.
TEST_F(MultimediaList, ItemsThatDoNotReadLeaveTheRestOfTheList) {
  manager->data->items = {{0, 0, 0, Codes(u"Song"), {}},
                          {1, 1, 2, Codes(u"Map"), MapOf({Codes(u"North"), Codes(u"South")})},
                          {1, 1, 2, Codes(u"Plan"), "\x01\x02\x03"}};
  // Five entries give four lines: 99999 makes the data throw and is dropped. Region 7 of a map
  // with two, region 0 of the damaged map, and no region at all each fall back to the picture's
  // title after the colon.
  CMultimediaMultipleDocumentEditorInput input(
      objects, manager, {{0, -1}, {99999, -1}, {1, 7}, {2, 0}, {1, -1}}, u"");
  CMultimediaMultipleBrowserContentProvider provider(&input);
  const std::vector<std::u16string> lines = Lines(TextOf(*provider.GetDocument()));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], Codes(u"Song"));
  EXPECT_EQ(lines[1], Codes(u"Map : Map"));
  EXPECT_EQ(lines[2], Codes(u"Plan : Plan"));
  EXPECT_EQ(lines[3], Codes(u"Map : Map"));
  // Each line's link keeps its own item's place in the input's list.
  const std::vector<SMultimediaLineLink>& links = provider.GetLinks();
  ASSERT_EQ(links.size(), 4u);
  // The dropped entry still counts: the second line comes from entry 2 of the input and the fourth
  // from entry 4. Numbering by line would give 1 and 3 and open the wrong items.
  EXPECT_EQ(links[1].item, 2u);
  EXPECT_EQ(links[3].item, 4u);
}

// Keeps the link listeners' addresses by kind, as a browser's controller
// does.
class CListenerAddresses : public fenk::IBrowserController {
 public:
  // The pointers are not owned, so whoever registers a listener must keep it alive while a test
  // calls it. RemoveListenerFor does nothing here, so a removed listener would stay in the map.
  std::map<int32_t, std::vector<fenk::ITextLinkEventListener*>> listeners;

  void FireGraphicEntered(int32_t, const sggui::CPoint&) override {}
  void FireGraphicExited(int32_t) override {}
  void FireGraphicSelected(int32_t, const sggui::CPoint&) override {}
  void FireGraphicMouseMoved(int32_t, const sggui::CPoint&) override {}
  void FireGraphicMouseDown(int32_t, const sggui::CPoint&) override {}
  int32_t GetListeners(std::vector<fenk::INonLinkEventListener*>& out) override {
    out.clear();
    return 0;
  }
  int32_t GetListenersFor(int32_t kind, std::vector<fenk::ITextLinkEventListener*>& out) override {
    // Asking for a kind nobody registered adds an empty entry and returns 0.
    out = listeners[kind];
    return static_cast<int32_t>(out.size());
  }
  void AddGraphicAdornmentListener(fenk::IGraphicAdornmentListener*) override {}
  void RemoveGraphicAdornmentListener(fenk::IGraphicAdornmentListener*) override {}
  void AddListener(fenk::INonLinkEventListener*) override {}
  void RemoveListener(fenk::INonLinkEventListener*) override {}
  void AddListenerFor(int32_t kind, fenk::ITextLinkEventListener* listener) override {
    listeners[kind].push_back(listener);
  }
  void RemoveListenerFor(int32_t, fenk::ITextLinkEventListener*) override {}
};

// A browser built again gets a listener of its own; the first browser's
// listener still answers.
TEST_F(MultimediaList, ABrowserBuiltAgainLeavesTheFirstListenerWorking) {
  manager->data->items = {{0, 0, 0, Codes(u"Song"), {}}, {0, 1, 0, Codes(u"Map"), {}}};
  CMultimediaMultipleDocumentEditorInput input(objects, manager, {{0, -1}, {1, -1}}, u"");
  CMultimediaMultipleBrowserContentProvider provider(&input);
  CListenerAddresses first;
  CListenerAddresses second;
  CRecordingOpenHandler firstHandler;
  CRecordingOpenHandler secondHandler;
  // Each attach registers one listener for kind 100 and one for 101, tied to the handler passed
  // with it.
  provider.AttachToBrowser(nullptr, nullptr, &first, nullptr, &firstHandler);
  provider.AttachToBrowser(nullptr, nullptr, &second, nullptr, &secondHandler);
  ASSERT_EQ(first.listeners[100].size(), 1u);
  ASSERT_EQ(first.listeners[101].size(), 1u);
  EXPECT_NE(first.listeners[100][0], second.listeners[100][0]);
  std::vector<fenk::CTextLink> links;
  // The upper bound just lies far past the text, so both links come back without its length being
  // known.
  provider.GetTextLinkProvider()->GetLinksOverlappingRange(0, 0x7FFFFFFF, links);
  ASSERT_EQ(links.size(), 2u);
  // Called after the second attach, this fails if the provider replaced or released its first
  // listener; the click must also reach the first handler, not the second.
  first.listeners[100][0]->LinkSelected(links[0]);
  first.listeners[101][0]->LinkSelected(links[1]);
  EXPECT_EQ(firstHandler.played, std::vector<int32_t>({0}));
  EXPECT_EQ(firstHandler.opened.size(), 1u);
  EXPECT_TRUE(secondHandler.played.empty());
}

// The list stores its title, read-only, as a library document does.
TEST_F(MultimediaList, TheListCarriesItsTitleAsItsDocumentsProperty) {
  CMultimediaMultipleDocumentEditorInput input(objects, manager, {}, u"");
  CMultimediaMultipleBrowserContentProvider provider(&input);
  ASSERT_NE(provider.GetDocument(), nullptr);
  const fenk::CFENKString title = provider.GetTitle();
  // Without this check, two empty titles would compare equal below and prove nothing.
  ASSERT_FALSE(title.empty());
  EXPECT_EQ(provider.GetDocument()->GetProperties()->GetTitle(), title);
  EXPECT_TRUE(provider.GetDocument()->GetProperties()->IsReadOnly());
}

TEST_F(MultimediaList, AnEmptyListHoldsTheTitleAlone) {
  CMultimediaMultipleDocumentEditorInput input(objects, manager, {}, u"");
  CMultimediaMultipleBrowserContentProvider provider(&input);
  const std::u16string text = TextOf(*provider.GetDocument());
  // The two codes that close the title are followed at once by the end code, so no line stands
  // between them.
  EXPECT_EQ(text.substr(text.size() - 3), u"\xFB68\xFB68\xFB6A");
  EXPECT_TRUE(provider.GetLinks().empty());
}

}  // namespace
}  // namespace multimedia_list_test
}  // namespace ureappframework
