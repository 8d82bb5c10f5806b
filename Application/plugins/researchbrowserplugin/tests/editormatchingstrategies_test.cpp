// The editors' matching strategies: an open editor serves a new input only
// when it is an editor of the strategy's id showing an equal input of a
// kind it shows; another document, picture or page opens its own editor.

#include "researchbrowserplugin/editormatchingstrategies.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "appframework/parts/iworkbenchpartreference.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/tests/contentproviderfakes.h"

namespace researchbrowserplugin {
namespace {

using Input = sgutil::TMngPointer<appframework::IEditorInput>;

// An open editor of an id showing an input.
class CReference : public appframework::IEditorReference {
 public:
  // The id and the input are the two things that carry data; the other getters answer empty, null
  // or false.
  CReference(std::u16string id, Input input) : m_id(std::move(id)), m_input(std::move(input)) {}
  void AddPartPropertyListener(appframework::IPropertyListener*) override {}
  void AddPropertyListener(appframework::IPropertyListener*) override {}
  std::u16string GetContentDescription() override { return {}; }
  std::u16string GetId() override { return m_id; }
  appframework::IWorkbenchPage* GetPage() override { return nullptr; }
  // Null whatever the flag says, as is GetEditor. A strategy therefore has to decide from the id
  // and input of the reference, without a live editor.
  sgutil::TMngPointer<appframework::IWorkbenchPart> GetPart(bool) override { return {}; }
  std::u16string GetPartName() override { return {}; }
  std::u16string GetPartProperty(const std::u16string&) override { return {}; }
  std::u16string GetTitle() override { return {}; }
  sgutil::TMngPointer<appframework::CImage> GetTitleImage() override { return {}; }
  std::u16string GetTitleToolTip() override { return {}; }
  bool IsDirty() override { return false; }
  void RemovePartPropertyListener(appframework::IPropertyListener*) override {}
  void RemovePropertyListener(appframework::IPropertyListener*) override {}
  // May be null, which the last check of the test uses.
  Input GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<appframework::IEditorPart> GetEditor(bool) override { return {}; }
  std::u16string GetFactoryId() override { return {}; }
  std::u16string GetName() override { return {}; }
  bool IsPinned() override { return false; }

 private:
  std::u16string m_id;
  Input m_input;
};

// Runs a table of open editor, asked input and expected answer through the strategies, then tries
// the null arguments. A match needs both the right editor id and an equal input of a kind the
// strategy accepts.
TEST(EditorMatchingStrategies, AnOpenEditorServesOnlyAnEqualInputOfItsKind) {
  sgutil::TMngPointer<ureappframework::content_fakes::CObjects> objects(
      new ureappframework::content_fakes::CObjects());
  // The same object seen through another interface. The inputs share it, so two of them differ by
  // what they refer to and not by their provider.
  const auto provider = objects.DynamicCast<ureapputil::IResearchObjectsProvider>();
  const auto genesis = objects->Add(1, 11, u"abc");
  const auto exodus = objects->Add(2, 12, u"def");
  std::tm day{};
  // Years count from 1900 and months from 0, so this is 14 December 2026. Fields that are not set
  // stay zero.
  day.tm_year = 126;
  day.tm_mon = 11;
  day.tm_mday = 14;
  const Input document1(
      new ureappframework::CResearchDocumentReferenceEditorInput(provider, genesis));
  // A second object with the same values. A true result for the pair shows that inputs are
  // compared by content and not by pointer.
  const Input document1Again(
      new ureappframework::CResearchDocumentReferenceEditorInput(provider, genesis));
  const Input document2(
      new ureappframework::CResearchDocumentReferenceEditorInput(provider, exodus));
  const Input dailyText(new ureappframework::CDailyTextEditorInput(provider, day, 0, 0, 0));
  const Input dailyTextAgain(new ureappframework::CDailyTextEditorInput(provider, day, 0, 0, 0));
  const Input picture1(
      new ureappframework::CMultimediaEditorInput(provider, u"One", u"mm1", 1, -1));
  const Input picture1Again(
      new ureappframework::CMultimediaEditorInput(provider, u"One", u"mm1", 1, -1));
  // Same manager symbol as picture1, but another title and item number.
  const Input picture2(
      new ureappframework::CMultimediaEditorInput(provider, u"Two", u"mm1", 2, -1));
  const Input url(new ureappframework::CURLEditorInput(provider, u"file:///a.pdf", u"A"));
  const Input urlAgain(new ureappframework::CURLEditorInput(provider, u"file:///a.pdf", u"A"));

  // openId and open describe the editor that is already there, asked is the input somebody wants
  // to open, and matches is the expected answer.
  struct Case {
    const char* name;
    std::shared_ptr<appframework::IEditorMatchingStrategy> strategy;
    const char16_t* openId;
    Input open;
    Input asked;
    bool matches;
  };
  // Made once because several rows use them, and the document strategy is needed again after the
  // table.
  const auto document = std::make_shared<CResearchDocumentBrowserMatchingStrategy>();
  const auto html = std::make_shared<CResearchHTMLBrowserMatchingStrategy>();
  // The false rows mostly change one thing in a row that matches. With document1 and
  // document1Again the answer is true under kDocumentEditorId and false under kHTMLEditorId, so
  // equal inputs alone are not enough.
  const std::vector<Case> cases = {
      {"the same document", document, kDocumentEditorId, document1, document1Again, true},
      {"another document", document, kDocumentEditorId, document1, document2, false},
      {"the same day", document, kDocumentEditorId, dailyText, dailyTextAgain, true},
      {"a document over a daily text", document, kDocumentEditorId, dailyText, document1, false},
      {"a URL in the document editor", document, kDocumentEditorId, document1, url, false},
      {"an editor of another id", document, kHTMLEditorId, document1, document1Again, false},
      {"the same page", html, kHTMLEditorId, picture1, picture1Again, true},
      {"another page", html, kHTMLEditorId, picture1, picture2, false},
      // The HTML editor shows URLs but never serves one again.
      {"the same URL", html, kHTMLEditorId, url, urlAgain, false},
      {"an image editor's item", html, kImageEditorId, picture1, picture1Again, false},
      {"the image viewer", std::make_shared<CResearchImageViewerMatchingStrategy>(), kImageEditorId,
       picture1, picture1Again, true},
      {"the video viewer", std::make_shared<CResearchVideoViewerMatchingStrategy>(), kVideoEditorId,
       picture1, picture2, false},
      {"the multimedia viewer", std::make_shared<CResearchMultimediaViewerMatchingStrategy>(),
       kMultimediaEditorId, picture2, picture2, true},
  };
  for (const Case& each : cases) {
    // Adds the row's name to a failure message. EXPECT_EQ does not stop the loop, so one run
    // reports the result of each row.
    SCOPED_TRACE(each.name);
    CReference reference(each.openId, each.open);
    EXPECT_EQ(each.strategy->Matches(&reference, each.asked.Get()), each.matches);
  }
  // This reference matches document1, as the first row shows with an equal input, so the false
  // answers below come from the null argument.
  CReference reference(kDocumentEditorId, document1);
  EXPECT_FALSE(document->Matches(nullptr, document1.Get()));
  EXPECT_FALSE(document->Matches(&reference, nullptr));
  // An open editor without an input must give false as well, not a null access.
  CReference empty(kDocumentEditorId, {});
  EXPECT_FALSE(document->Matches(&empty, document1.Get()));
}

}  // namespace
}  // namespace researchbrowserplugin
