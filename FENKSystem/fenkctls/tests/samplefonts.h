/*
 * Sets up a session on the sample unit for each test and takes it down again afterwards. The
 * constructor installs the unit, initializes the system, opens the session and fills one font map,
 * in that order. The deciders and factories handed to controls are all built on that map, so they
 * agree on the fonts. Tests derive from the fixture or alias it, and turn their plain text into
 * FENK strings with Codes.
 */
#pragma once
// The sample unit as the session "TEST", English with Latin and the
// special codes drawn in DejaVu Sans: what the tests of controls that draw
// FENK text need.

#include <gtest/gtest.h>

#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenkctls::testing_support {

inline constexpr uint16_t kEnglish = 0;

class SampleFontsTest : public ::testing::Test {
 protected:
  SampleFontsTest() {
    fenkunit::InstallSampleUnit(m_unit, fenksystem::kTestSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(fenksystem::kTestSessionName);
    m_map = sgutil::TMngPointer<fenk::IFontScriptMap>(new fenk::CFontScriptMap());
    for (int32_t variant = 0; variant < 4; ++variant) {
      fenk::CFontInfo font;
      font.SetFontByName(u"DejaVu Sans", variant);
      // Four variants for each of two scripts make eight entries, all naming the same font family.
      for (const uint32_t script : {9u, 26u}) m_map->SetFontInfo(script, variant, font);
    }
  }
  ~SampleFontsTest() override {
    // The cache is shared and not a member of the fixture, so it has to be reset explicitly. This
    // happens before the session is shut down.
    fenk::ResetSharedCharacterCache();
    sgutil::CSession* session =
        sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
    // A test may have ended the session itself, so it is shut down only when it is still
    // initialized.
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }
  static fenk::CFENKString Codes(const std::u16string& text) {
    return fenk::WStringToFENK(text, kEnglish, 0);
  }
  sgutil::TMngPointer<fenk::IFontInfoDecider> Decider() const {
    // Each call makes a new decider, but all of them read the fixture's one map.
    return sgutil::TMngPointer<fenk::IFontInfoDecider>(new fenk::CFontInfoDecider(m_map, kEnglish));
  }
  sgutil::TMngPointer<fenk::IFontInfoDeciderFactory> DeciderFactory() const {
    return sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>(
        new fenk::CFontInfoDeciderFactory(m_map));
  }

  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  sgutil::TMngPointer<fenk::IFontScriptMap> m_map;
};

}  // namespace fenkctls::testing_support
