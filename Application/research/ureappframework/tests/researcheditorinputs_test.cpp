/*
 * Checks when two research editor inputs count as equal, what an input adapts to, and how the open
 * handler turns requests into editors. The equality tests build tables of input pairs and compare
 * each pair in both directions, so an Equals that holds only one way round fails too. The handler
 * is tested first through a recording subclass that keeps the input and editor id in place of
 * opening anything, then inside a test workbench. There a request is only posted, and its effect
 * can be seen after DispatchPending has run, so the order of request, dispatch and check matters.
 * The last test covers the platform's decision on which addresses may be opened.
 */
#include "ureappframework/browser/researcheditorinputs.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "appframework/widgets/display.h"
#include "appframework/widgets/locale.h"
#include "compositefixtures/compositefixtures.h"
#include "fenkbase/styles/styleimpl.h"
#include "librarystubs.h"
#include "platform/desktop/urlopener.h"
#include "ure/collections/ilibrary.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"
#include "workbenchfixture.h"

namespace ureappframework {
namespace research_inputs_test {
namespace {

using InputPointer = sgutil::TMngPointer<appframework::IEditorInput>;

// Research objects are compared by identity only; none of their
// operations is asked for here.
ResearchObjectsPointer Objects() { return ResearchObjectsPointer(); }

// The order is document, then publication, then collection, so Document(Objects(), 4, 2, 7) means
// document 4 of publication 2 in collection 7. The annotated flag changes the class of the input
// but not the reference it carries, which lets a row compare the two classes on equal keys.
InputPointer Document(const ResearchObjectsPointer& objects, int32_t document, int32_t publication,
                      uint32_t collection, bool annotated = false) {
  // The last two arguments stay 0 throughout, so no row built here shows whether they count
  // towards equality.
  const ure::CDocumentTextReference reference(document, publication, collection, 0, 0);
  if (annotated)
    return InputPointer(new CAnnotatedResearchDocumentReferenceEditorInput(objects, reference));
  return InputPointer(new CResearchDocumentReferenceEditorInput(objects, reference));
}

// Each pair is document first, publication second, and the order of the list is kept: {{1, 2}, {3,
// 4}} gives document 1 of publication 2, then document 3 of publication 4. The rows on reversed
// lists depend on that order reaching the input unchanged.
InputPointer Multiple(const std::vector<std::pair<int32_t, int32_t>>& documents) {
  std::vector<ure::CDocumentTextReference> references;
  for (const auto& [document, publication] : documents)
    references.emplace_back(document, publication, 0, 0);
  return InputPointer(new CResearchMultipleDocumentEditorInput(Objects(), references));
}

TEST(ResearchEditorInputs, EqualityFollowsTheClassesKeyFields) {
  // A stand-in for a second configuration's research objects: any other
  // object.
  int other = 0;
  // The pointer is only an address to compare: nothing may be called through it, as there is no
  // provider behind it. The empty deleter is needed because the int lives on the stack and must
  // not be deleted. The int is declared first, so it outlives the pointer and the rows.
  const ResearchObjectsPointer second(
      reinterpret_cast<ureapputil::IResearchObjectsProvider*>(&other), [](void*) {});
  struct SRow {
    const char* what;
    InputPointer a;
    InputPointer b;
    bool equal;
  };
  // Some rows state what is not part of the key: the annotated class against the plain one, and
  // the title of a URL input. Others hold all but one value fixed, so a failing row points to the
  // one field that was ignored. The "multiple and single" row has the same document on both sides,
  // so only the kind of input can make it unequal.
  const std::vector<SRow> rows = {
      {"same document", Document(Objects(), 4, 2, 7), Document(Objects(), 4, 2, 7), true},
      {"annotated and plain", Document(Objects(), 4, 2, 7, true), Document(Objects(), 4, 2, 7),
       true},
      {"other document", Document(Objects(), 4, 2, 7), Document(Objects(), 5, 2, 7), false},
      {"other collection", Document(Objects(), 4, 2, 7), Document(Objects(), 4, 2, 8), false},
      {"other research objects", Document(Objects(), 4, 2, 7), Document(second, 4, 2, 7), false},
      {"multiple in order", Multiple({{1, 2}, {3, 4}}), Multiple({{1, 2}, {3, 4}}), true},
      {"multiple reversed", Multiple({{1, 2}, {3, 4}}), Multiple({{3, 4}, {1, 2}}), false},
      {"multiple and single", Multiple({{4, 2}}), Document(Objects(), 4, 2, 0), false},
      {"URL, other title", InputPointer(new CURLEditorInput(u"https://a", u"A")),
       InputPointer(new CURLEditorInput(u"https://a", u"B")), true},
      {"URL, other address", InputPointer(new CURLEditorInput(u"https://a", u"A")),
       InputPointer(new CURLEditorInput(u"https://b", u"A")), false},
      {"URL and document", InputPointer(new CURLEditorInput(u"https://a", u"A")),
       Document(Objects(), 4, 2, 7), false},
  };
  for (const SRow& row : rows) {
    // Adds the row's description to any failure in the loop body, since both expectations sit on
    // the same lines for all rows.
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.a->Equals(row.b.Get()), row.equal);
    EXPECT_EQ(row.b->Equals(row.a.Get()), row.equal);
  }
}

// A collection that knows a few documents of the others: (source entry,
// source document) to its own reference.
class CTranslatingCollection : public stubs::TStubCollection<ure::IPublicationCollection> {
 public:
  // The key is entry first and document second, the reverse of the argument order of the
  // references stored as values. {5, 9} is therefore document 9 of entry 5.
  std::map<std::pair<uint32_t, int32_t>, ure::CDocumentReference> known;
  // The source collection is ignored, so a key gives the same answer whichever collection is
  // passed in. For an unknown key the result is false and the reference is left as the caller had
  // it.
  bool ImportDocumentReference(ure::IPublicationCollection&, uint32_t entry, int32_t document,
                               ure::CDocumentReference& reference) override {
    const auto found = known.find({entry, document});
    if (found == known.end()) return false;
    reference = found->second;
    return true;
  }
};

class CKindedConfiguration : public compositefixtures::CFakeResearchConfiguration {
 public:
  std::map<uint32_t, int> kinds;
  // An id without a kind makes at() throw std::out_of_range instead of passing for some default
  // kind. A comparison that asked for the kind of the unregistered collection 7 would therefore
  // show up as an exception.
  int GetCollectionKind(uint32_t id) override { return kinds.at(id); }
};

// Research objects that are only their configuration: every collection is
// the configuration's.
class CConfiguredObjects : public ureapputil::IResearchObjectsProvider {
 public:
  // Created together with the provider and filled by the test afterwards. Callers of
  // GetResearchConfiguration get a pointer to this same object, so collections and kinds set later
  // are seen by inputs that already hold the provider.
  sgutil::TMngPointer<CKindedConfiguration> configuration{new CKindedConfiguration};
  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return configuration;
  }
  // From here on the answers are empty, null or zero. A comparison that looked for its collections
  // through GetLibrary or GetBibleCollection would find none, so the equal row of the next test
  // needs the configuration.
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return {}; }
  uint32_t GetLibraryId() override { return 0; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() override { return {}; }
  uint32_t GetBibleCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return {};
  }
  uint32_t GetReferenceWorkCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(const fenk::CFENKString&,
                                                                    int32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString&, const fenk::CFENKString&) override {
    return {};
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return {}; }
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override { return {}; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return {}; }
  sgutil::TMngPointer<ure::IReferenceWorkPublication> GetPreferredReferenceWork() override {
    return {};
  }
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override {
    return {};
  }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override { return {}; }
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override { return {}; }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference&) override {
    return {};
  }
};

TEST(ResearchEditorInputs, ReferencesThroughDifferentCollectionsAreEqualWhenOneTranslatesTheOther) {
  // Collections 1 and 3 are libraries, 2 a Bible collection: document 9 of
  // entry 5 in library 1 is document 40 of entry 2 in the Bible collection.
  auto* objects = new CConfiguredObjects;
  // The shared pointer owns the provider from here on. The raw pointer is kept beside it to reach
  // the configuration member, and is valid only as long as the shared one lives.
  const ResearchObjectsPointer shared(objects);
  sgutil::TMngPointer<CTranslatingCollection> library(new CTranslatingCollection);
  sgutil::TMngPointer<CTranslatingCollection> bibles(new CTranslatingCollection);
  sgutil::TMngPointer<CTranslatingCollection> other(new CTranslatingCollection);
  // This entry and the next are the two directions of one link: the Bible collection turns {5, 9}
  // into document 40 of publication 2, and the library turns {2, 40} back into document 9 of
  // publication 5. With both present, either side can do the translating.
  bibles->known[{5, 9}] = ure::CDocumentTextReference(40, 2, 2, 0, 0);
  library->known[{2, 40}] = ure::CDocumentTextReference(9, 5, 1, 0, 0);
  // With this entry and the next, libraries 1 and 3 could each translate the other's {5, 9}. The
  // "two libraries" row is thus not unequal for want of a translation: what sets it apart from the
  // equal row is that both collections are of the library kind.
  library->known[{5, 9}] = ure::CDocumentTextReference(9, 5, 1, 0, 0);
  other->known[{5, 9}] = ure::CDocumentTextReference(9, 5, 3, 0, 0);
  // Collection 7 is left out here and in the kinds on purpose of the "unregistered collection"
  // row, where the lookup has to end in unequal and not in a failure.
  objects->configuration->collections = {{1, library}, {2, bibles}, {3, other}};
  objects->configuration->kinds = {{1, ure::IResearchConfiguration::kLibrary},
                                   {2, ure::IResearchConfiguration::kBibleCollection},
                                   {3, ure::IResearchConfiguration::kLibrary}};
  struct SRow {
    const char* what;
    InputPointer a;
    InputPointer b;
    bool equal;
  };
  // In the first row {5, 9} becomes document 40, publication 2, collection 2, which is the other
  // side exactly. In the second there is no entry {5, 10}, and going the other way {2, 40} gives
  // document 9, not 10, so neither direction makes the two match. The last row shares its
  // collection, so the documents 9 and 8 are compared as they stand.
  const std::vector<SRow> rows = {
      {"library and Bible collection", Document(shared, 9, 5, 1), Document(shared, 40, 2, 2), true},
      {"not translated", Document(shared, 10, 5, 1), Document(shared, 40, 2, 2), false},
      {"two libraries", Document(shared, 9, 5, 1), Document(shared, 9, 5, 3), false},
      {"unregistered collection", Document(shared, 9, 5, 1), Document(shared, 40, 2, 7), false},
      {"same collection, other document", Document(shared, 9, 5, 1), Document(shared, 8, 5, 1),
       false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.a->Equals(row.b.Get()), row.equal);
    // The swapped call matters more here than for plain keys, because the two sides have different
    // collections and each knows only its own translations.
    EXPECT_EQ(row.b->Equals(row.a.Get()), row.equal);
  }
}

TEST(ResearchEditorInputs, MediaExtractPassagesAndDailyTextInputsCompareTheirKeys) {
  int other = 0;
  const ResearchObjectsPointer second(
      reinterpret_cast<ureapputil::IResearchObjectsProvider*>(&other), [](void*) {});
  using Entry = CMultipleMultimediaEditorInput::SEntry;
  // The entries are taken by value and moved on, so each call hands the input a list of its own.
  auto list = [](const ResearchObjectsPointer& objects, std::vector<Entry> entries,
                 const char16_t* name) {
    return InputPointer(new CMultipleMultimediaEditorInput(objects, std::move(entries), name));
  };
  int otherManager = 0;
  // Another bare address with an empty deleter, not to be called through. It has only to differ
  // from the empty manager that the items helper passes by default.
  const sgutil::TMngPointer<ure::IMultimediaManager> manager(
      reinterpret_cast<ure::IMultimediaManager*>(&otherManager), [](void*) {});
  auto items = [](std::vector<CMultimediaMultipleDocumentEditorInput::Item> chosen,
                  const char16_t* caption,
                  const sgutil::TMngPointer<ure::IMultimediaManager>& from = {}) {
    return InputPointer(
        new CMultimediaMultipleDocumentEditorInput(Objects(), from, chosen, caption));
  };
  // Two items made alike but at different addresses. The extract rows expect the same pointer to
  // be equal and the look-alike to be unequal, so extract items are compared by identity, not by
  // content.
  const CExtractEditorInput::ItemPointer one(new CExtractEditorInput::ExtractItem);
  const CExtractEditorInput::ItemPointer lookalike(new CExtractEditorInput::ExtractItem);
  auto extract = [](std::vector<CExtractEditorInput::ItemPointer> chosen) {
    return InputPointer(new CExtractEditorInput(Objects(), chosen, false));
  };
  // std::tm counts months from 0 and years from 1900, so day 3, month 0 and year 111 are 3 January
  // 2011. The braces set the remaining fields to zero, which leaves the hour as the only
  // difference in laterThatDay.
  std::tm day{};
  day.tm_mday = 3;
  day.tm_mon = 0;
  day.tm_year = 111;
  std::tm laterThatDay = day;
  laterThatDay.tm_hour = 17;
  std::tm nextDay = day;
  nextDay.tm_mday = 4;
  auto daily = [](const ResearchObjectsPointer& objects, const std::tm& date, int32_t option) {
    return InputPointer(new CDailyTextEditorInput(objects, date, option, 0, 0));
  };
  using Passage = CMultipleBibleCitationDocumentEditorInput::SPassage;
  auto passages = [](const ResearchObjectsPointer& objects, std::vector<Passage> chosen) {
    return InputPointer(new CMultipleBibleCitationDocumentEditorInput(objects, std::move(chosen)));
  };
  // The two entries differ only in the last id, 2 against 3, so the row with other ids fails if a
  // comparison stops at the names or at the first id.
  const Entry a{u"coll", u"key", 4, {1, 2}};
  const Entry b{u"coll", u"key", 4, {1, 3}};
  struct SRow {
    const char* what;
    InputPointer a;
    InputPointer b;
    bool equal;
  };
  // Captions and list names are for display and do not count, while order does. In a passage such
  // as {1, 5, 0} the rows vary the last verse and the Bible one at a time. Two inputs without
  // passages are equal, yet an empty passages input and an empty extract are not: having nothing
  // to compare must not make different classes equal.
  const std::vector<SRow> rows = {
      {"media items in order", items({{1, 2}, {3, -1}}, u"x"), items({{1, 2}, {3, -1}}, u"y"),
       true},
      {"media items reversed", items({{1, 2}, {3, -1}}, u"x"), items({{3, -1}, {1, 2}}, u"x"),
       false},
      {"media items of another manager", items({{1, 2}}, u"x"), items({{1, 2}}, u"x", manager),
       false},
      {"media lists, other name", list(Objects(), {a}, u"A"), list(Objects(), {a}, u"B"), true},
      {"media lists, other ids", list(Objects(), {a}, u"A"), list(Objects(), {b}, u"A"), false},
      {"media lists, other objects", list(Objects(), {a}, u"A"), list(second, {a}, u"A"), false},
      {"extract, same items", extract({one}), extract({one}), true},
      {"extract, look-alike item", extract({one}), extract({lookalike}), false},
      {"daily text, same day", daily(Objects(), day, 0), daily(Objects(), laterThatDay, 0), true},
      {"daily text, next day", daily(Objects(), day, 0), daily(Objects(), nextDay, 0), false},
      {"daily text, other option", daily(Objects(), day, 0), daily(Objects(), day, 1), false},
      {"daily text, other objects", daily(Objects(), day, 0), daily(second, day, 0), false},
      {"daily text and extract", daily(Objects(), day, 0), extract({one}), false},
      {"passages in order", passages(Objects(), {{1, 5, 0}, {40, 40, 1}}),
       passages(Objects(), {{1, 5, 0}, {40, 40, 1}}), true},
      {"passages reversed", passages(Objects(), {{1, 5, 0}, {40, 40, 1}}),
       passages(Objects(), {{40, 40, 1}, {1, 5, 0}}), false},
      {"passage of another Bible", passages(Objects(), {{1, 5, 0}}),
       passages(Objects(), {{1, 5, 1}}), false},
      {"passage to another verse", passages(Objects(), {{1, 5, 0}}),
       passages(Objects(), {{1, 6, 0}}), false},
      {"passages of other objects", passages(Objects(), {{1, 5, 0}}), passages(second, {{1, 5, 0}}),
       false},
      {"no passages", passages(Objects(), {}), passages(Objects(), {}), true},
      {"passages and extract", passages(Objects(), {}), extract({}), false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.a->Equals(row.b.Get()), row.equal);
    EXPECT_EQ(row.b->Equals(row.a.Get()), row.equal);
  }
  // The name is built from the date with the month raised by one and 1900 added to the year,
  // without leading zeros: 3, 0 and 111 give 3.1.2011.
  EXPECT_EQ(dynamic_cast<CDailyTextEditorInput*>(daily(Objects(), day, 0).Get())->GetName(),
            u"Text for 3.1.2011");
}

TEST(ResearchEditorInputs, TheAnnotatedInputAdaptsToItsModelThePlainOneDoesNot) {
  const InputPointer annotated = Document(Objects(), 1, 1, 1, true);
  const InputPointer plain = Document(Objects(), 1, 1, 1);
  // IEditorInput and IAdaptable are reached from each other by a dynamic_cast across the object,
  // which gives null if the input's class does not implement both.
  auto* annotatedAdaptable = dynamic_cast<appframework::IAdaptable*>(annotated.Get());
  auto* plainAdaptable = dynamic_cast<appframework::IAdaptable*>(plain.Get());
  EXPECT_NE(annotatedAdaptable->GetAdapter(typeid(IResearchAnnotationModel)), nullptr);
  EXPECT_EQ(plainAdaptable->GetAdapter(typeid(IResearchAnnotationModel)), nullptr);
  // Shows that the plain input does answer for an interface it has, so the null before it is about
  // the annotation model and not a GetAdapter that refuses everything.
  EXPECT_NE(plainAdaptable->GetAdapter(typeid(IResearchDocumentReferenceEditorInput)), nullptr);
  // Without research objects there is nothing to take a title from, and the input falls back to a
  // fixed text.
  EXPECT_EQ(dynamic_cast<CResearchDocumentReferenceEditorInput*>(plain.Get())->GetName(),
            u"Unavailable document");
}

TEST(ResearchEditorInputs, APassagesInputAdaptsToItsOwnClassAndGivesBackWhatItWasMadeWith) {
  using Passage = CMultipleBibleCitationDocumentEditorInput::SPassage;
  int held = 0;
  const ResearchObjectsPointer objects(
      reinterpret_cast<ureapputil::IResearchObjectsProvider*>(&held), [](void*) {});
  // The two passages differ in form: the first spans several verses, the second starts and ends on
  // the same one. Both must come back unchanged and in this order.
  const std::vector<Passage> chosen = {{1, 31, 0}, {26046, 26046, 2}};
  const InputPointer input(new CMultipleBibleCitationDocumentEditorInput(objects, chosen));
  auto* adaptable = dynamic_cast<appframework::IAdaptable*>(input.Get());
  // GetAdapter returns void*, so this cast is valid only if the input converted itself to exactly
  // the class asked for. A pointer to one of its bases could have a different address.
  auto* passages = static_cast<CMultipleBibleCitationDocumentEditorInput*>(
      adaptable->GetAdapter(typeid(CMultipleBibleCitationDocumentEditorInput)));
  ASSERT_NE(passages, nullptr);
  EXPECT_EQ(passages->GetResearchObjectsProvider().Get(), objects.Get());
  EXPECT_EQ(passages->GetPassages(), chosen);
  // The same rule seen from the interface side: the address returned must be that of the
  // IEditorInput part of the object, which need not be the address of the whole object.
  EXPECT_EQ(adaptable->GetAdapter(typeid(appframework::IEditorInput)),
            static_cast<appframework::IEditorInput*>(input.Get()));
  EXPECT_EQ(adaptable->GetAdapter(typeid(IResearchDocumentReferenceEditorInput)), nullptr);
  EXPECT_EQ(passages->GetName(), u"Multiple Citation Document");
  // The research objects are a bare address in this test, so Exists has to answer without calling
  // them.
  EXPECT_TRUE(input->Exists());
  // Other inputs do not answer for it.
  const InputPointer extract(new CExtractEditorInput(Objects(), {}, false));
  EXPECT_EQ(dynamic_cast<appframework::IAdaptable*>(extract.Get())
                ->GetAdapter(typeid(CMultipleBibleCitationDocumentEditorInput)),
            nullptr);
}

// Keeps what it would open, and the boxes it would show.
class CRecordingHandler : public CResearchDocumentEditorOpenHandler {
 public:
  CRecordingHandler()
      : CResearchDocumentEditorOpenHandler(u"doc", u"image", u"html", {}, false,
                                           platform::kNoWindow) {}
  // Stands in for the step that would reach the workbench, so the requests above it run unchanged.
  // It is called within the request, which is why the tests using this handler check the result
  // without dispatching anything.
  void OpenEditor(const InputPointer& input, const std::u16string& editorId) override {
    opened.emplace_back(input, editorId);
  }
  // Holding the pointers keeps the inputs alive after the request has returned, so the tests can
  // look into their annotation models.
  std::vector<std::pair<InputPointer, std::u16string>> opened;
  std::vector<std::pair<std::u16string, std::u16string>> boxes;

 protected:
  // Records the texts so that they can be compared and no box waits for a user during the test.
  void ShowWarning(const std::u16string& title, const std::u16string& message) override {
    boxes.emplace_back(title, message);
  }
};

TEST(ResearchDocumentOpenHandler, ASelectionBecomesOneCitationAnnotationOfTheOpenedInput) {
  CRecordingHandler handler;
  // The two numbers are the start and the end of the selection, not start and length: 10 and 25
  // become an annotation at offset 10 with length 25 - 10 = 15.
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(4, 2, 0, 0), 10, 25, false);
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(4, 2, 0, 0));
  ASSERT_EQ(handler.opened.size(), 2u);
  EXPECT_EQ(handler.opened[0].second, u"doc");
  auto* first =
      dynamic_cast<CAnnotatedResearchDocumentReferenceEditorInput*>(handler.opened[0].first.Get());
  // A request without a selection still yields the annotated class. Its model is present but
  // empty, as the count of 0 below confirms.
  auto* second =
      dynamic_cast<CAnnotatedResearchDocumentReferenceEditorInput*>(handler.opened[1].first.Get());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const auto model = first->GetAnnotationModel();
  // Must be an ASSERT: the next line dereferences the first annotation, which does not exist if
  // the model is empty.
  ASSERT_EQ(model->GetAnnotationCount(), 1u);
  // An element's second holds the annotation and its position. Here the annotation is passed back
  // to GetPosition, so the lookup by annotation is covered as well as the stored position.
  const auto position = model->GetPosition(model->GetAnnotationsBegin()->second.first);
  EXPECT_EQ(position->GetOffset(), 10);
  EXPECT_EQ(position->GetLength(), 15);
  EXPECT_EQ(second->GetAnnotationModel()->GetAnnotationCount(), 0u);

  handler.OpenUrlInput(u"https://example.org", u"Example");
  EXPECT_EQ(handler.opened.back().second, u"html");
}

TEST(ResearchDocumentOpenHandler, AnUnavailablePublicationIsReportedInTheInterfaceLanguage) {
  // The default locale is shared by the whole process, so the old one is kept to be put back after
  // the two reports.
  const auto english = appframework::ext::CLocale::GetDefault();
  appframework::ext::CLocale::SetDefault(sgutil::TMngPointer<appframework::ext::CLocale>(
      new appframework::ext::CLocale(1252, 0x0407)));
  CRecordingHandler handler;
  handler.ReportPublicationNotAvailable(0, u"");
  ure::CPublicationCitationInfo citation;
  citation.SetSymbol(u"xyz");
  handler.ReportCitationNotAvailable({}, citation);
  // Put back before the first ASSERT, since a failing ASSERT leaves the test at once and later
  // tests would then run with the German texts.
  appframework::ext::CLocale::SetDefault(english);
  ASSERT_EQ(handler.boxes.size(), 2u);
  EXPECT_EQ(handler.boxes[0].first, u"Publikation nicht verfügbar");
  EXPECT_EQ(handler.boxes[0].second,
            u"Diese Publikation ist in Sorrelgate Library nicht verfügbar.");
  // The citation's symbol appears in quotation marks in place of the general words for a
  // publication.
  EXPECT_EQ(handler.boxes[1].second, u"\"xyz\" ist in Sorrelgate Library nicht verfügbar.");
}

// An editor body that keeps the inputs it is told to show again.
class CShowingBody : public appframework::IAdaptable, public appframework::IShowEditorInput {
 public:
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  void ShowEditorInput(const InputPointer& input) override { shown.push_back(input); }
  std::vector<InputPointer> shown;
};

// Registers an editor for each id the handler uses, but leaves starting the workbench to the
// tests, because one of them needs requests made before it runs. The ids registered here and those
// given to the handler must stay the same.
class OpenHandlerOnThePage : public appframework::workbenchtest::WorkbenchTest {
 protected:
  OpenHandlerOnThePage() {
    // The factory makes a new body for each editor, so the inputs shown in one document editor are
    // not mixed with those of another.
    workbencheditors::RegisterTestEditor(
        u"doc", [](const InputPointer&) { return workbencheditors::Body(new CShowingBody); });
    workbencheditors::RegisterTestEditor(u"image", workbencheditors::PlainBody);
    workbencheditors::RegisterTestEditor(u"html", workbencheditors::PlainBody);
  }
  static std::vector<workbencheditors::CTestEditorPart*> Editors() {
    return workbencheditors::OpenTestEditors();
  }
  CResearchDocumentEditorOpenHandler handler{u"doc", u"image", u"html",
                                             {},     false,    platform::kNoWindow};
};

TEST_F(OpenHandlerOnThePage,
       APostedRequestOpensWhenTheLoopRunsAndAnEqualInputShowsItsPlaceInTheOpenEditor) {
  workbencheditors::StartWorkbench(advisor);
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(4, 2, 0, 0), 10, 25, false);
  EXPECT_TRUE(Editors().empty()) << "nothing opens inside the request";
  // Runs the posted request. Until then the list of editors is empty, as checked just above.
  appframework::CDisplay::GetDefault()->DispatchPending();
  ASSERT_EQ(Editors().size(), 1u);
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(4, 2, 0, 0));
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(5, 2, 0, 0));
  appframework::CDisplay::GetDefault()->DispatchPending();
  // Three requests have been made but only two editors are open: the second request for document 4
  // equals the input of the open editor and is shown there, while document 5 gets an editor of its
  // own.
  ASSERT_EQ(Editors().size(), 2u);
  EXPECT_EQ(Editors()[0]->shownAgain, 1);
  // Another place of the open document goes to the open editor, marked,
  // and that editor is the active one again.
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(4, 2, 0, 0), 40, 45, false);
  appframework::CDisplay::GetDefault()->DispatchPending();
  ASSERT_EQ(Editors().size(), 2u);
  auto* body = Editors()[0]->BodyAs<CShowingBody>();
  // One entry for each repeated request for document 4. The request that opened the editor is not
  // among them, because its input did not come through ShowEditorInput.
  ASSERT_EQ(body->shown.size(), 2u);
  auto* shown =
      dynamic_cast<CAnnotatedResearchDocumentReferenceEditorInput*>(body->shown.back().Get());
  ASSERT_NE(shown, nullptr);
  const auto model = shown->GetAnnotationModel();
  ASSERT_EQ(model->GetAnnotationCount(), 1u);
  // Equality ignores the selection, so the open editor is found by document, but the new input
  // must still be the one handed over: 40 to 45 is offset 40, length 5. The input it was opened
  // with would give 10 and 15.
  EXPECT_EQ(model->GetAnnotationsBegin()->second.second->GetOffset(), 40);
  EXPECT_EQ(model->GetAnnotationsBegin()->second.second->GetLength(), 5);
  // The cast picks the IAdaptable part of the editor, so that both sides are pointers of the same
  // type. Document 5 was opened after this editor, so being active again is a result of the last
  // request.
  EXPECT_EQ(GetActiveEditor().Get(), static_cast<appframework::IAdaptable*>(Editors()[0]));
}

TEST_F(OpenHandlerOnThePage, EveryKindOfRequestOpensItsEditorById) {
  workbencheditors::StartWorkbench(advisor);
  handler.OpenMultimedia(Objects(), u"Bilder", u"pictures", 3, -1);
  handler.OpenUrlInput(u"https://example.org/", u"Example");
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(4, 2, 0, 0));
  appframework::CDisplay::GetDefault()->DispatchPending();
  std::vector<std::u16string> ids;
  for (auto* editor : Editors()) ids.push_back(editor->GetSite()->GetId());
  // The ids are compared as a list, so the three requests must also have been carried out in the
  // order they were made.
  EXPECT_EQ(ids, (std::vector<std::u16string>{u"image", u"html", u"doc"}));
}

// The editors are registered by the fixture, so it is the lack of a workbench alone that keeps the
// requests from opening anything.
TEST_F(OpenHandlerOnThePage, WithoutAWorkbenchNothingOpensAndNothingIsLeftToRun) {
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(4, 2, 0, 0));
  handler.OpenUrlInput(u"https://example.org/", u"Example");
  appframework::CDisplay::GetDefault()->DispatchPending();
  // The workbench that starts afterwards shows nothing of those requests.
  workbencheditors::StartWorkbench(advisor);
  // A request still waiting would run now and find a workbench to open in. Without this second
  // dispatch the empty list would prove nothing.
  appframework::CDisplay::GetDefault()->DispatchPending();
  EXPECT_TRUE(Editors().empty());
}

TEST(WebLinks, OnlyAbsoluteHttpHttpsAndMailtoAddressesOpen) {
  // Upper case in the scheme and a space in the address are accepted, but http without the two
  // slashes is not, nor is anything before the scheme. Line breaks, the direction override U+202E
  // and the zero-width space U+200B are refused. A surrogate counts only as half of a pair:
  // U+1F600 is a full pair and passes, a lone 0xD800 or 0xDC00 does not. The literal with 0xD800
  // is split because b is a hex digit and would otherwise be read as part of the escape.
  const std::vector<std::pair<std::u16string, bool>> rows = {
      {u"https://example.org/a b", true},
      {u"file:///usr/bin/xterm", false},
      {u"/bin/sh", false},
      {u"javascript:x", false},
      {u"HTTP://X", true},
      {u"mailto:a@b.c", true},
      {u"https://a\nb", false},
      {u"http:relative", false},
      {u"-https://x", false},
      {u"https://a\u202Eexe.b", false},
      {u"https://a\u200Bb", false},
      {u"https://a\xD800"
       u"b",
       false},
      {u"https://a\xDC00", false},
      {u"https://a\U0001F600", true},
  };
  for (const auto& [url, openable] : rows) {
    // Each UTF-16 unit is cut down to a char, so characters outside ASCII look wrong in the trace.
    // The check itself uses the full address.
    SCOPED_TRACE(std::string(url.begin(), url.end()));
    EXPECT_EQ(platform::IsOpenableWebUrl(url), openable);
  }
}

}  // namespace
}  // namespace research_inputs_test
}  // namespace ureappframework
