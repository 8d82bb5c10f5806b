// The application's two bundles over the program's string table: keys map
// to the table's texts as they stand, keys whose strings the table lacks
// to empty texts, and the bundle's id is the one its plug-in looks for.

#include "app/shell/applicationresourcebundles.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/utf.h"

namespace {

TEST(ApplicationResourceBundles, KeysGiveTheTableTexts) {
  CResearchBrowserResourceBundle browser;
  CUREAppFrameworkResourceBundle framework;
  EXPECT_EQ(browser.GetId(), u"sg.ui.researchBrowserPlugin.resourceBundle");
  EXPECT_EQ(framework.GetId(), u"sg.ui.UREAppFrameworkPlugin.ResourceBundle");
  struct SCase {
    appframework::ext::CResourceBundle& bundle;
    const char16_t* key;
    const char16_t* text;
  } cases[] = {
      {browser, u"PRINT_PU_MARGIN", u"723"},
      {browser, u"FIND_NOTHING", u"\"%s\" kann nicht gefunden werden"},
      {browser, u"ERROR_PAGESETUP_MARGINS",
       u"Die Ränder überlappen oder liegen außerhalb des Papiermaßes.\nBitte eine andere "
       u"Randbreite eingeben."},
      {browser, u"GENERATING_DOCUMENT", u"Dokument wird erstellt..."},
      {browser, u"SAVE_AUDIO_FILE_FAILED",
       u"Die Auswahl konnte nicht als Audiodatei gespeichert werden."},
      {framework, u"DAILYTEXT_FENK_DATE_FORMAT", u""},
      {framework, u"MULTIPLE_ARTICLE_SCRIPTURES", u""},
      {framework, u"CAPTION_PREFIX", u"*** "},
      {framework, u"CAPTION_SUFFIX", u" ***"},
      {framework, u"DATENAV_FORMAT", u"%PW  %PD  %T  %ND  %NW"},
      {framework, u"MENU_LOOKUP", u"&Stichwortliste...\tStrg+U"},
      {framework, u"FAVORITE_FILE_FILTER", u"Favoriten-Dateien (*.sgfav)|*.sgfav||"},
      {framework, u"EXTRACT_ALL_THESE_LINKS_FORMAT", u"%t (%n)"},
      // A key of the other bundle, or of none, has no text here.
      {framework, u"PRINT_PU_MARGIN", u""},
      {browser, u"OK", u""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.key));
    EXPECT_EQ(c.bundle.GetString(c.key), c.text);
  }
}

}  // namespace
