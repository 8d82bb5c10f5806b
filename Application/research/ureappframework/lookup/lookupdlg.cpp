/*
 * Runs a modal look-up over the topics of the library's reference works and the titles of its
 * multimedia sets, and hands back what the chosen rows stand for. CollectSources makes one list
 * supplier for each usable source, and the sources bar, the virtual list and the bold marks all
 * work from that one vector by index. Choosing a source makes it current and writes the find text
 * again, which leads through OnFindChanged to a search in that supplier. OnOK gathers the targets
 * of the selected rows, and ToLookupSelection turns them into the caller's form. Focus decides the
 * direction: the field drives the list while it has the focus, and the list writes into the field
 * while it has it.
 */
#include "ureappframework/lookup/lookupdlg.h"

#include <algorithm>
#include <utility>

#include "fenkappframework/fenklocale.h"
#include "fenkbase/conversion/languagecodepages.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstringsetsupplier.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/text/istringcompare.h"
#include "platform/graphics/font.h"
#include "platform/graphics/fonts.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sgctls/controls/edit.h"
#include "sgctls/publicationgroupsctrl.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/text/stringutil.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework {

namespace lookup_dlg {

using sgctls::controls::EDialogItemKind;

constexpr int32_t kWidth = 520;
constexpr int32_t kHeight = 400;
// Left, top, right, bottom in the dialog's own coordinates. The bar's rectangle goes into the
// template as a placeholder and is read back from there, while the list's is used directly and so
// is mirrored once more in OnInitDialog.
constexpr platform::Rect kBarRect{10, 10, 190, 352};
constexpr platform::Rect kListRect{200, 40, 510, 352};
// Positions in the picture row given to SetSmallImages, which must keep at least five pictures in
// that order.
constexpr int32_t kTopicImage = 4;
constexpr int32_t kSeveralItemsImage = 3;
// Keys under which OnInitDialog registers the two group pictures and which AddItem then names.
constexpr int32_t kTopicGroupIcon = 4;
constexpr int32_t kMultimediaGroupIcon = 6;
constexpr int32_t kVkF7 = 0x76;
// The collation's matching of letters by their equivalent forms.
constexpr int kEquivalentLetters = 3;

sgctls::controls::SDialogTemplate Template(bool rightToLeft) {
  sgctls::controls::SDialogTemplate result;
  result.title = u"Look Up";
  result.width = kWidth;
  result.height = kHeight;
  // Right to left: the sources bar on the right, the list on the left.
  const auto mirrored = [rightToLeft](platform::Rect rect) {
    if (!rightToLeft) return rect;
    // Left and right change places as they are mirrored, so that left stays the smaller: the bar's
    // 10 to 190 becomes 520 - 190 = 330 to 520 - 10 = 510.
    return platform::Rect{kWidth - rect.right, rect.top, kWidth - rect.left, rect.bottom};
  };
  // The static text is never read as text; it holds the place where OnInitDialog puts the sources
  // bar.
  result.items = {
      {EDialogItemKind::kEdit, CLookupDlg::kFindFieldId, mirrored({200, 10, 510, 32}), u""},
      {EDialogItemKind::kStaticText, CLookupDlg::kSourcesPlaceId, mirrored(kBarRect), u""},
      {EDialogItemKind::kDefaultButton, sgctls::controls::kIdOk, mirrored({344, 362, 424, 390}),
       u"OK"},
      {EDialogItemKind::kButton, sgctls::controls::kIdCancel, mirrored({430, 362, 510, 390}),
       u"Cancel"},
  };
  return result;
}

// A square of the size in one colour with a darker frame: the row and
// group pictures.
platform::Image Square(uint32_t size, uint32_t colour) {
  platform::Image image{size, size, std::vector<uint32_t>(size * size, 0)};
  // Two pixels on each side stay 0, fully transparent. For size 16 the square covers 2 to 13, with
  // the frame on 2 and 13. Adding to y instead of subtracting from size keeps the unsigned bound
  // from wrapping for sizes below 2.
  for (uint32_t y = 2; y + 2 < size; ++y) {
    for (uint32_t x = 2; x + 2 < size; ++x) {
      const bool frame = x == 2 || y == 2 || x + 3 == size || y + 3 == size;
      image.pixels[y * size + x] = frame ? 0xFF404040 : colour;
    }
  }
  return image;
}

std::u16string ToShown(const fenk::CFENKString& text, uint16_t language) {
  return fenk::FENKToWString(text, language, 0);
}

// The character set of the interface language's code page; the default
// set when that is the system's own code page or not known.
uint8_t InterfaceCharSet() {
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  // The language is checked as a wider signed number before the cast to 16 bits; a negative one
  // would otherwise turn into some other language.
  if (locale == nullptr || locale->GetLanguage() < 0 || locale->GetLanguage() >= 0xFFFF) {
    return platform::kDefaultCharSet;
  }
  uint32_t codePage = 0;
  try {
    codePage = fenk::GetLanguageCodePage(static_cast<uint16_t>(locale->GetLanguage()));
  } catch (const std::exception&) {
    return platform::kDefaultCharSet;
  }
  // The thread's own code page needs no special character set, and a code page of 0 counts as not
  // known.
  if (codePage == 0 || codePage == sgutil::GetThreadCodePage()) return platform::kDefaultCharSet;
  return static_cast<uint8_t>(sgutil::CodePageToCharSet(codePage));
}

// The sources bar's font: the desktop's small interface face in the
// interface language's character set. When the font system gives another
// face than the one asked for, the font is made again by that face, so
// that what the font reports and what it draws agree. Null without fonts.
std::shared_ptr<const platform::Font> SourcesBarFont() {
  constexpr int32_t kPointSize = 9;
  constexpr std::size_t kMaxFaceName = 31;
  const uint32_t pixelsPerInch = platform::GetDisplayPixelsPerInch();
  platform::LogFont request;
  // A Windows font request has room for 31 characters and the closing zero. The name is cut before
  // the request, so that the comparison below is made with the name really asked for.
  request.faceName = platform::GetIconTitleFontFace().substr(0, kMaxFaceName);
  // Negative means the height of the characters without the internal leading. Adding 36, half of
  // 72, rounds to the nearest pixel: 9 points at 96 pixels per inch give (864 + 36) / 72 = 12, so
  // -12.
  request.height = -static_cast<int32_t>((int64_t{kPointSize} * pixelsPerInch + 36) / 72);
  request.charSet = InterfaceCharSet();
  std::shared_ptr<const platform::Font> font = platform::Font::Create(request, pixelsPerInch);
  if (font == nullptr || font->GetFaceName() == request.faceName) return font;
  request.faceName = font->GetFaceName().substr(0, kMaxFaceName);
  std::shared_ptr<const platform::Font> again = platform::Font::Create(request, pixelsPerInch);
  // If the second attempt gives nothing, the substituted font of the first is still usable.
  return again != nullptr ? again : font;
}

// The library's multimedia sets that can be looked in, as the research
// objects name them.
std::vector<ure::CMultimediaLookupDescriptor> MultimediaLookupDescriptors(
    ureapputil::IResearchObjectsProvider& objects) {
  std::vector<ure::CMultimediaLookupDescriptor> descriptors;
  for (const ureapputil::CMultimediaManagerInfo& info : objects.GetMultimediaManagers()) {
    if (info.manager == nullptr) continue;
    ure::CMultimediaLookupDescriptor descriptor;
    // These fields tell which set the manager belongs to. The list supplier copies them into each
    // target, since the entries alone do not name their set.
    descriptor.included = info.included ? 1 : 0;
    descriptor.collectionName = info.collectionName;
    descriptor.managerIndex = info.managerIndex;
    descriptor.text = info.text;
    descriptor.number = info.number;
    descriptor.source = sgutil::TMngPointer<ure::IMultimediaLookupSource>(
        new ure::CMultimediaLookupSource(info.manager));
    descriptors.push_back(std::move(descriptor));
  }
  return descriptors;
}

}  // namespace lookup_dlg

// --- Topics of a reference work ---------------------------------------------

CLookupDlg::CTopicListSupplier::CTopicListSupplier(
    fenk::CFENKString title, const ure::CPublicationReference& reference,
    sgutil::TMngPointer<ure::IReferenceWorkPublication> work)
    : m_title(std::move(title)), m_reference(reference), m_work(std::move(work)) {
  // Reads through the member because the parameter has been moved from by now. The work must not
  // be null; CollectSources leaves null ones out.
  m_language = m_work->GetLanguage();
}

// Reads all keywords once, on first use, so that opening the dialog need not read every work. The
// two vectors are filled in step, and a row's number is the keyword's number, on which GetTarget
// relies.
void CLookupDlg::CTopicListSupplier::ReadTopics() {
  if (m_read) return;
  // Set before reading: if a keyword throws, a later call keeps the rows read so far and does not
  // append them a second time.
  m_read = true;
  const uint32_t count = m_work->GetKeywordCount();
  m_shown.reserve(count);
  m_topics.reserve(count);
  for (uint32_t keyword = 0; keyword < count; ++keyword) {
    fenk::CFENKString text;
    m_work->GetKeyword(keyword, text);
    m_shown.push_back(lookup_dlg::ToShown(text, m_language));
    // Moved last, after the shown form has been made from it.
    m_topics.push_back(std::move(text));
  }
}

// Nothing to prepare, as ReadTopics holds all rows in memory.
void CLookupDlg::CTopicListSupplier::CacheHint(int32_t, int32_t) {}

int32_t CLookupDlg::CTopicListSupplier::GetItemCount() {
  ReadTopics();
  return static_cast<int32_t>(m_shown.size());
}

void CLookupDlg::CTopicListSupplier::GetDispInfo(sgctls::controls::LvItem& item) {
  ReadTopics();
  // A row outside the list leaves the item as the caller filled it.
  if (item.item < 0 || item.item >= static_cast<int32_t>(m_shown.size())) return;
  if ((item.mask & sgctls::controls::kLvifText) != 0) {
    sgctls::controls::CopyCellText(
        item, item.subItem == 0 ? m_shown[static_cast<size_t>(item.item)] : u"");
  }
  if ((item.mask & sgctls::controls::kLvifImage) != 0) item.image = lookup_dlg::kTopicImage;
}

// Looks from the start row to the end without wrapping round and gives the first matching row, or
// -1. The comparison uses the library's own codes and the work's collation, not the shown text.
int32_t CLookupDlg::CTopicListSupplier::FindItem(int32_t start,
                                                 const sgctls::controls::LvFindInfo& find) {
  ReadTopics();
  if (find.text == nullptr) return -1;
  const fenk::CFENKString typed = fenk::WStringToFENK(find.text, m_language, 1);
  fenk::IStringCompare* collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(m_language);
  if (typed.empty() || collation == nullptr) return -1;
  const bool partial = (find.flags & sgctls::controls::kLvfiPartial) != 0;
  const auto count = static_cast<int32_t>(m_topics.size());
  for (int32_t row = std::max(start, 0); row < count; ++row) {
    const fenk::CFENKString& topic = m_topics[static_cast<size_t>(row)];
    uint32_t matched = 0;
    // A whole topic may be equal where its start does not match letter by
    // letter (a ligature against its two letters).
    const bool found =
        collation->CompareEquivalent(topic.data(), static_cast<uint32_t>(topic.size()),
                                     typed.data(), static_cast<uint32_t>(typed.size())) == 0 ||
        (partial && collation->MatchPrefix(topic.data(), static_cast<uint32_t>(topic.size()),
                                           typed.data(), static_cast<uint32_t>(typed.size()),
                                           lookup_dlg::kEquivalentLetters, matched));
    if (found) return row;
  }
  return -1;
}

// True when the text is equivalent to a whole topic; a mere beginning does not count, unlike in a
// partial FindItem. OnFindChanged uses the answer to mark the source, so this scan runs for each
// work whenever the find text changes.
bool CLookupDlg::CTopicListSupplier::IsEntry(const fenk::CFENKString& text) {
  ReadTopics();
  fenk::IStringCompare* collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(m_language);
  if (text.empty() || collation == nullptr) return false;
  return std::any_of(m_topics.begin(), m_topics.end(), [&](const fenk::CFENKString& topic) {
    return collation->CompareEquivalent(topic.data(), static_cast<uint32_t>(topic.size()),
                                        text.data(), static_cast<uint32_t>(text.size())) == 0;
  });
}

// One topic may lead to several documents, and each becomes a reference of its own in the work's
// publication and collection. A row out of range gives a target of the right kind without
// references.
CLookupDlg::LookupTarget CLookupDlg::CTopicListSupplier::GetTarget(int32_t row) {
  LookupTarget target;
  target.kind = LookupTarget::kDocuments;
  std::vector<uint32_t> documents;
  if (row >= 0 && static_cast<uint32_t>(row) < m_work->GetKeywordCount()) {
    m_work->GetKeywordEntries(static_cast<uint32_t>(row), documents);
  }
  for (const uint32_t document : documents) {
    target.references.emplace_back(static_cast<int32_t>(document), m_reference.GetPublication(),
                                   m_reference.GetCollection(), -1, -1);
  }
  return target;
}

// --- Titles of a multimedia set -----------------------------------------------

CLookupDlg::CMultimediaListSupplier::CMultimediaListSupplier(
    const ure::CMultimediaLookupDescriptor& descriptor)
    : m_descriptor(descriptor) {}

// Nothing is fetched ahead; each row is read from the index when it is asked for.
void CLookupDlg::CMultimediaListSupplier::CacheHint(int32_t, int32_t) {}

int32_t CLookupDlg::CMultimediaListSupplier::GetItemCount() {
  return static_cast<int32_t>(m_descriptor.source->GetIndex().GetCount());
}

uint16_t CLookupDlg::CMultimediaListSupplier::GetLanguage() {
  return m_descriptor.source->GetData().GetLanguage();
}

// Checks only for negative rows; the upper bound is the caller's duty, as GetDispInfo does it.
std::u16string CLookupDlg::CMultimediaListSupplier::Shown(int32_t row) {
  if (row < 0) return {};
  ure::IMultimediaLookupIndex& index = m_descriptor.source->GetIndex();
  return lookup_dlg::ToShown(
      ure::CMultimediaKeyMaker::MakeDisplayText(index.GetEntryText(static_cast<uint32_t>(row))),
      GetLanguage());
}

void CLookupDlg::CMultimediaListSupplier::GetDispInfo(sgctls::controls::LvItem& item) {
  if (item.item < 0 || item.item >= GetItemCount()) return;
  if ((item.mask & sgctls::controls::kLvifText) != 0) {
    sgctls::controls::CopyCellText(item, item.subItem == 0 ? Shown(item.item) : u"");
  }
  if ((item.mask & sgctls::controls::kLvifImage) != 0) {
    ure::IMultimediaLookupIndex& index = m_descriptor.source->GetIndex();
    std::vector<ure::CMultimediaLookupEntry> entries;
    index.GetMultimediaList(index.GetEntryText(static_cast<uint32_t>(item.item)), entries);
    // A title shared by several items has no single picture, so it gets the common one; a title
    // without items gets that one too.
    item.image = entries.size() == 1 ? m_descriptor.source->GetData().GetItemImage(entries.front())
                                     : lookup_dlg::kSeveralItemsImage;
  }
}

// The start row is not used: the index is asked for the one place where the text belongs, so there
// is no next match to go on to. Searches without the string flag find nothing.
int32_t CLookupDlg::CMultimediaListSupplier::FindItem(int32_t,
                                                      const sgctls::controls::LvFindInfo& find) {
  if (find.text == nullptr || (find.flags & sgctls::controls::kLvfiString) == 0) return -1;
  const std::u16string typed = find.text;
  const int32_t row =
      m_descriptor.source->GetIndex().FindEntry(fenk::WStringToFENK(typed, GetLanguage(), 1));
  if (row < 0 || typed.empty()) return -1;
  // The index gives where the text would sort; that row holds it only when
  // it begins with (or, for a whole-text search, is) the text, compared
  // character by character in the collation of the set's language.
  const fenk::CFENKString wanted = fenk::WStringToFENK(typed, GetLanguage(), 1);
  const fenk::CFENKString shown = ure::CMultimediaKeyMaker::MakeDisplayText(
      m_descriptor.source->GetIndex().GetEntryText(static_cast<uint32_t>(row)));
  uint32_t wantedEnd = 0;
  uint32_t shownEnd = 0;
  uint32_t characters = 0;
  try {
    fenk::CommonPrefixInLanguage(GetLanguage(), wanted, wantedEnd, shown, shownEnd, characters);
  } catch (const sgutil::CException&) {
    return -1;
  }
  const bool partial = (find.flags & sgctls::controls::kLvfiPartial) != 0;
  // With one code to a letter, "ab" against the title "abc" ends at 2 in both: all of the wanted
  // text is used up, so a partial search accepts the row, but 2 is not the title's size 3, so a
  // whole-text search refuses it.
  const bool begins = wantedEnd == wanted.size();
  return begins && (partial || shownEnd == shown.size()) ? row : -1;
}

fenk::CFENKString CLookupDlg::CMultimediaListSupplier::GetTitle() {
  const fenk::CFENKString title = m_descriptor.source->GetTitle();
  if (!title.empty()) return title;
  // For a set without a title of its own; the words are converted to the set's language because
  // the caller converts them back with it.
  return fenk::WStringToFENK(u"Library Multimedia", GetLanguage(), 1);
}

// FindEntry gives a place even for text that is not there, so the row found must be confirmed by
// comparing keys.
bool CLookupDlg::CMultimediaListSupplier::IsEntry(const fenk::CFENKString& text) {
  if (text.empty()) return false;
  ure::IMultimediaLookupIndex& index = m_descriptor.source->GetIndex();
  const int32_t row = index.FindEntry(text);
  if (row < 0) return false;
  const fenk::CFENKString entry = index.GetEntryText(static_cast<uint32_t>(row));
  const bool special = ure::CMultimediaKeyMaker::IsSpecial(entry);
  const ure::CMultimediaKeyMaker& keys = index.GetKeyMaker();
  // Both keys are made with the entry's own special setting; keys made in different ways could not
  // be compared.
  return keys.MakeKey(entry, special) == keys.MakeKey(text, special);
}

CLookupDlg::LookupTarget CLookupDlg::CMultimediaListSupplier::GetTarget(int32_t row) {
  LookupTarget target;
  target.kind = LookupTarget::kMultimedia;
  target.included = m_descriptor.included;
  target.collectionName = m_descriptor.collectionName;
  target.managerIndex = m_descriptor.managerIndex;
  target.text = m_descriptor.text;
  target.number = m_descriptor.number;
  // The set's identity is filled in before this check, so a row out of range still names its set
  // but has no title and no entries.
  if (row < 0 || row >= GetItemCount()) return target;
  ure::IMultimediaLookupIndex& index = m_descriptor.source->GetIndex();
  const fenk::CFENKString entry = index.GetEntryText(static_cast<uint32_t>(row));
  index.GetMultimediaList(entry, target.entries);
  target.title = ure::CMultimediaKeyMaker::MakeDisplayText(entry);
  return target;
}

// --- The dialog -----------------------------------------------------------------

CLookupDlg::CLookupDlg(sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects,
                       std::u16string title, std::u16string okText, std::u16string cancelText,
                       const fenk::CFENKString& initialText, bool rightToLeft)
    : CDialog(lookup_dlg::Template(rightToLeft)),
      m_researchObjects(std::move(researchObjects)),
      m_title(std::move(title)),
      m_okText(std::move(okText)),
      m_cancelText(std::move(cancelText)),
      m_initialText(initialText),
      m_rightToLeft(rightToLeft) {
  // Blanks round the picked text would otherwise go into the find field and into the search.
  m_initialText.TrimWhiteSpace();
}

CLookupDlg::~CLookupDlg() = default;

// Fills m_sources with the works first, then the multimedia sets; a null element between them
// stands for the separator. Two works and two sets give works at 0 and 1, the separator at 2 and
// sets at 3 and 4. Code that walks the vector must skip null.
void CLookupDlg::CollectSources() {
  m_sources.clear();
  if (m_researchObjects == nullptr) return;
  const auto works = m_researchObjects->GetReferenceWorks();
  const auto references = m_researchObjects->GetReferenceWorkReferences();
  // Work and reference belong together by position, so the shorter list sets the limit.
  const size_t count = std::min(works.size(), references.size());
  for (size_t i = 0; i < count; ++i) {
    if (works[i] == nullptr) continue;
    try {
      // The work is the publication the reference names; its group shows
      // the title it is listed under in that collection.
      fenk::CFENKString title;
      works[i]->GetReferenceWorkTitle(title, references[i].GetCollection());
      m_sources.push_back(std::make_shared<CTopicListSupplier>(title, references[i], works[i]));
    } catch (const sgutil::CException&) {
      // A work that cannot be read offers no topics.
    }
  }
  bool separated = false;
  for (const ure::CMultimediaLookupDescriptor& descriptor :
       lookup_dlg::MultimediaLookupDescriptors(*m_researchObjects)) {
    if (descriptor.source == nullptr || !descriptor.source->IsAvailable() ||
        descriptor.source->GetIndex().GetCount() == 0) {
      continue;
    }
    if (!separated && !m_sources.empty()) m_sources.emplace_back();
    // Set even when no separator was added. Without works the first set makes m_sources non-empty,
    // and the second would otherwise get a separator before it.
    separated = true;
    m_sources.push_back(std::make_shared<CMultimediaListSupplier>(descriptor));
  }
  // One mark for each element, separators included, so that the same index serves both vectors.
  m_marked.assign(m_sources.size(), false);
}

// Sources are collected before any window exists. With none, the dialog does not appear and the
// caller gets the same answer as for Cancel.
intptr_t CLookupDlg::DoModal(platform::WindowHandle parent) {
  CollectSources();
  if (m_sources.empty()) return sgctls::controls::kIdCancel;
  return CDialog::DoModal(parent);
}

// Builds the controls in a needed order: bar, list, bar entries, then the first selection, which
// already uses the list. Returns false after setting the focus itself, as Windows expects, and
// true when the default focus may stand.
bool CLookupDlg::OnInitDialog() {
  using namespace sgctls::controls;
  // Empty texts leave the template's English words in place.
  if (!m_title.empty()) platform::SetWindowText(GetHandle(), m_title);
  if (!m_okText.empty()) platform::SetWindowText(GetDlgItem(kIdOk), m_okText);
  if (!m_cancelText.empty()) platform::SetWindowText(GetDlgItem(kIdCancel), m_cancelText);

  const platform::WindowHandle place = GetDlgItem(kSourcesPlaceId);
  platform::Rect barRect = lookup_dlg::kBarRect;
  if (place != platform::kNoWindow) {
    // The window rectangle comes in screen coordinates, but a child window is placed in its
    // parent's client coordinates, so both corners are converted.
    platform::GetWindowRect(place, barRect);
    platform::Point topLeft{barRect.left, barRect.top};
    platform::Point bottomRight{barRect.right, barRect.bottom};
    platform::ScreenToClient(GetHandle(), topLeft);
    platform::ScreenToClient(GetHandle(), bottomRight);
    barRect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    platform::ShowWindow(place, platform::kSwHide);
  }
  m_bar = std::make_unique<sgctls::CPublicationGroupsCtrl>();
  if (!m_bar->Create(
          0, platform::kWsChild | platform::kWsVisible | platform::kWsGroup | platform::kWsTabStop,
          barRect, GetHandle(), kSourcesBarId)) {
    throw sgutil::CException(u"The sources bar of the look-up dialog could not be made.",
                             u"lookupdlg", 617);
  }
  if (auto font = lookup_dlg::SourcesBarFont()) m_bar->SetFont(std::move(font), false);
  m_bar->SetIcon(lookup_dlg::kTopicGroupIcon, lookup_dlg::Square(20, 0xFF5B8DD6));
  m_bar->SetIcon(lookup_dlg::kMultimediaGroupIcon, lookup_dlg::Square(20, 0xFFD69B5B));

  platform::Rect listRect = lookup_dlg::kListRect;
  if (m_rightToLeft)
    listRect = {lookup_dlg::kWidth - listRect.right, listRect.top,
                lookup_dlg::kWidth - listRect.left, listRect.bottom};
  m_list = std::make_unique<sgctls::CSGVirtualListCtrl>();
  if (!m_list->Create(platform::kWsChild | platform::kWsVisible | platform::kWsTabStop, listRect,
                      GetHandle(), kListId)) {
    throw sgutil::CException(u"The list of the look-up dialog could not be made.", u"lookupdlg", 0);
  }
  // The single column leaves room for the vertical scroll bar: with one of 17 pixels, the 310 wide
  // list gets a column of 293.
  m_list->InsertColumn(
      0, u"", listRect.right - listRect.left - platform::GetSystemMetrics(platform::kSmCxVScroll));
  m_list->SetSmallImages({lookup_dlg::Square(16, 0xFFE0C040), lookup_dlg::Square(16, 0xFF60B060),
                          lookup_dlg::Square(16, 0xFFB060B0), lookup_dlg::Square(16, 0xFFA0A0A0),
                          lookup_dlg::Square(16, 0xFF5B8DD6)});

  // Each element, separators too, adds one entry to the bar, so that a bar index is also an index
  // into m_sources.
  for (const auto& source : m_sources) {
    if (source == nullptr) {
      m_bar->AddSeparator();
      continue;
    }
    const bool topics = source->GetKind() == LookupTarget::kDocuments;
    m_bar->AddItem(lookup_dlg::ToShown(source->GetTitle(), source->GetLanguage()),
                   topics ? lookup_dlg::kTopicGroupIcon : lookup_dlg::kMultimediaGroupIcon);
  }
  const auto first =
      std::find_if(m_sources.begin(), m_sources.end(), [](const auto& s) { return s != nullptr; });
  if (first == m_sources.end()) {
    EnableOk(false);
    return true;
  }
  // The lines below use m_current, which is set in SelectSource alone, so the bar's selection
  // notice must have come through OnNotify by then.
  m_bar->Select(static_cast<int32_t>(first - m_sources.begin()));
  CEdit* field = GetFindField();
  if (field != nullptr) {
    // Before the text, because OnFindChanged searches the list only while the field has the focus.
    platform::SetFocus(field->GetHandle());
    field->SetText(lookup_dlg::ToShown(m_initialText, m_current->GetLanguage()));
    // All of the text is selected, so that typing replaces it.
    field->SetSel(0, static_cast<int32_t>(field->GetText().size()));
  }
  // Brings the row, the bold marks and the OK button into line with the starting text, an empty
  // one included.
  OnFindChanged();
  return false;
}

sgctls::controls::CEdit* CLookupDlg::GetFindField() const {
  // Null when the item is not there or is no edit field; callers check for it.
  return dynamic_cast<sgctls::controls::CEdit*>(GetItem(kFindFieldId));
}

bool CLookupDlg::IsSourceMarked(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(m_marked.size()) &&
         m_marked[static_cast<size_t>(index)];
}

int32_t CLookupDlg::GetCurrentSource() const {
  return m_bar == nullptr ? -1 : m_bar->GetSelected();
}

void CLookupDlg::SelectSource(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(m_sources.size()) ||
      m_sources[static_cast<size_t>(index)] == nullptr) {
    return;
  }
  // Asked before the focus moves to the field below.
  const bool barHadFocus = platform::GetFocus() == m_bar->GetHandle();
  // A plain pointer into m_sources, which owns the supplier; it must not be used after the vector
  // has been refilled.
  m_current = m_sources[static_cast<size_t>(index)].get();
  // The supplier goes in before the count, so that rows the list then asks for come from the new
  // source.
  m_list->SetSupplier(m_current);
  m_list->SetItemCount(m_current->GetItemCount());
  m_list->Invalidate();
  sgctls::controls::CEdit* field = GetFindField();
  if (field == nullptr) return;
  // Setting the text again searches the new source.
  platform::SetFocus(field->GetHandle());
  field->SetText(field->GetText());
  // Someone who chose in the bar goes on in the list, with the found row ready.
  if (barHadFocus) platform::SetFocus(m_list->GetHandle());
}

// Follows each change of the find text: enables OK, moves the list to the first match in the
// current source and marks in bold each source that has the whole text as an entry.
void CLookupDlg::OnFindChanged() {
  using namespace sgctls::controls;
  CEdit* field = GetFindField();
  // Changes can arrive while the dialog is still being built. Once the list exists the bar does
  // too, since OnInitDialog makes it first, so the bar needs no check.
  if (field == nullptr || m_list == nullptr) return;
  const std::u16string text = field->GetText();
  EnableOk(!text.empty());
  // When the text came from a selected row, the focus is in the list and no search runs; otherwise
  // the search would clear the user's selection, several rows included, and choose anew.
  if (m_current != nullptr && !text.empty() && platform::GetFocus() == field->GetHandle()) {
    // Row -1 means all rows. If nothing matches, the list is left without a selection and OnOK
    // will not close the dialog.
    m_list->SetItemState(-1, 0, kLvisSelected | kLvisFocused);
    LvFindInfo find;
    find.flags = kLvfiString | kLvfiPartial;
    find.text = text.c_str();
    const int32_t row = m_current->FindItem(0, find);
    if (row >= 0) {
      m_list->SetItemState(row, kLvisSelected | kLvisFocused, kLvisSelected | kLvisFocused);
      m_list->SetTopIndex(row);
    }
    m_list->Invalidate();
  }
  for (size_t i = 0; i < m_sources.size(); ++i) {
    if (m_sources[i] == nullptr) continue;
    // Converted anew for each source, as their languages may differ. Empty text is no entry
    // anywhere, so it clears the marks.
    const fenk::CFENKString codes = fenk::WStringToFENK(text, m_sources[i]->GetLanguage(), 1);
    m_marked[i] = m_sources[i]->IsEntry(codes);
    m_bar->SetItemBold(static_cast<int32_t>(i), m_marked[i]);
  }
  m_bar->Invalidate();
}

// The button shows its new state at once.
void CLookupDlg::EnableOk(bool enable) {
  const platform::WindowHandle ok = GetDlgItem(sgctls::controls::kIdOk);
  platform::EnableWindow(ok, enable);
  platform::InvalidateRect(ok, nullptr, true);
}

int32_t CLookupDlg::FirstSelectedRow() const {
  return m_list == nullptr ? -1 : m_list->GetNextItem(-1, sgctls::controls::kLvniSelected);
}

void CLookupDlg::PutSelectedRowIntoFindField() {
  const int32_t row = FirstSelectedRow();
  sgctls::controls::CEdit* field = GetFindField();
  if (row < 0 || field == nullptr || m_current == nullptr) return;
  // Zeroed, so that the text is empty if the supplier leaves the item untouched; textMax below
  // must match this size.
  char16_t buffer[512] = {};
  sgctls::controls::LvItem item;
  item.mask = sgctls::controls::kLvifText;
  item.item = row;
  item.text = buffer;
  item.textMax = 512;
  m_current->GetDispInfo(item);
  const std::u16string text(buffer);
  field->SetText(text);
  // The caret at the end, where typing goes on.
  field->SetSel(static_cast<int32_t>(text.size()), static_cast<int32_t>(text.size()));
}

bool CLookupDlg::OnCommand(int32_t id, uint32_t code) {
  if (id == kFindFieldId && code == sgctls::controls::kEnChange) {
    OnFindChanged();
    return true;
  }
  return CDialog::OnCommand(id, code);
}

platform::LResult CLookupDlg::OnNotify(sgctls::controls::NmHdr& header) {
  using namespace sgctls::controls;
  // Both sender and code are checked before the cast, as the larger structure stands behind the
  // header for this notice only.
  if (header.idFrom == static_cast<uintptr_t>(kSourcesBarId) &&
      header.code == sgctls::kPgnSelected) {
    SelectSource(reinterpret_cast<sgctls::NmPublicationGroups&>(header).selected);
    return 0;
  }
  if (header.idFrom != static_cast<uintptr_t>(kListId) || m_list == nullptr) return 0;
  switch (header.code) {
    case kLvnItemChanged:
      // Selections made by a search arrive here too, while the field has the focus; writing them
      // back would replace what is being typed.
      if (platform::GetFocus() == m_list->GetHandle()) PutSelectedRowIntoFindField();
      break;
    case kNmClick:
      // A click beside the rows can leave none selected; OK is then disabled and the field keeps
      // its text.
      EnableOk(FirstSelectedRow() >= 0);
      // The focus moves first, so that the text written next does not start a search.
      platform::SetFocus(m_list->GetHandle());
      PutSelectedRowIntoFindField();
      break;
    case kNmDblClk:
      PutSelectedRowIntoFindField();
      // Only noted here; the dialog closes when the button is released, in PreTranslateMessage, so
      // that the release is still taken by this dialog.
      m_doubleClicked = true;
      break;
    default:
      break;
  }
  return 0;
}

bool CLookupDlg::PreTranslateMessage(const platform::Message& message) {
  sgctls::controls::CEdit* field = GetFindField();
  // F7 leads back to the find field. When the field already has the key, the message goes on its
  // normal way.
  if (message.message == platform::kWmKeyDown && message.wParam == lookup_dlg::kVkF7 &&
      field != nullptr && message.window != field->GetHandle()) {
    platform::SetFocus(field->GetHandle());
    return true;
  }
  if (message.message == platform::kWmLButtonUp && m_doubleClicked) {
    // Cleared before OnOK, which may return without closing; a later release must not confirm
    // again.
    m_doubleClicked = false;
    OnOK();
    return true;
  }
  return false;
}

// Stays open when the field is empty or no row is selected.
void CLookupDlg::OnOK() {
  sgctls::controls::CEdit* field = GetFindField();
  const int32_t first = FirstSelectedRow();
  if (field == nullptr || field->GetText().empty() || first < 0 || m_current == nullptr) return;
  m_target = m_current->GetTarget(first);
  // The first row sets the kind, the title and the set's identity; further rows add only their
  // references and entries. With rows 2 and 5 selected, the search after 2 gives 5 and the search
  // after 5 gives -1, which ends the loop.
  for (int32_t row = m_list->GetNextItem(first, sgctls::controls::kLvniSelected); row >= 0;
       row = m_list->GetNextItem(row, sgctls::controls::kLvniSelected)) {
    const LookupTarget more = m_current->GetTarget(row);
    m_target.references.insert(m_target.references.end(), more.references.begin(),
                               more.references.end());
    m_target.entries.insert(m_target.entries.end(), more.entries.begin(), more.entries.end());
  }
  EndDialog(sgctls::controls::kIdOk);
}

// The language converts the caption and is that of the library, given by the caller. References
// are copied for either kind; a multimedia target simply has none.
SLookupSelection ToLookupSelection(const CLookupDlg::LookupTarget& target, uint16_t language) {
  SLookupSelection selection;
  selection.kind = target.kind;
  selection.references = target.references;
  if (target.kind == CLookupDlg::LookupTarget::kMultimedia) {
    selection.symbol = target.collectionName;
    selection.number = target.managerIndex;
    for (const ure::CMultimediaLookupEntry& entry : target.entries) {
      selection.items.push_back(static_cast<int32_t>(entry.item));
    }
    selection.caption = lookup_dlg::ToShown(target.title, language);
  }
  return selection;
}

// --- As the open handler asks for it --------------------------------------------

bool CLookupDialog::Show(platform::WindowHandle owner,
                         const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
                         const std::u16string& title, const std::u16string& okText,
                         const std::u16string& cancelText, const std::u16string& text,
                         bool rightToLeft, SLookupSelection& selection) {
  const sgutil::TMngPointer<ure::ILibrary> library =
      provider == nullptr ? sgutil::TMngPointer<ure::ILibrary>() : provider->GetLibrary();
  // Without a library the language is 0; without a provider the dialog also finds no sources and
  // Show returns false.
  const uint16_t language = library == nullptr ? 0 : library->GetLanguage();
  CLookupDlg dialog(provider, title, okText, cancelText, fenk::WStringToFENK(text, language, 1),
                    rightToLeft);
  // Modal to its owner: a second look-up cannot start over the first.
  if (dialog.DoModal(owner) != sgctls::controls::kIdOk) return false;
  // Written on OK alone, so a cancelled look-up leaves the caller's selection unchanged.
  selection = ToLookupSelection(dialog.GetTarget(), language);
  return true;
}

}  // namespace ureappframework
