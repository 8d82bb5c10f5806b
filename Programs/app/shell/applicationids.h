#pragma once
// The application's identifiers, held as constants and compared by value:
// command ids (an action's id and its action definition id are the same
// string), workbench ids, the preference keys of the application's store,
// the category names the preferences facade announces, and the registered
// window messages.

#include <cstdint>

// --- Command ids --------------------------------------------------------------
inline constexpr char16_t kCmdExploreFavorites[] = u"SorrelgateLibrary.exploreFavorites";
inline constexpr char16_t kCmdGoNext[] = u"SorrelgateLibrary.goNext";
inline constexpr char16_t kCmdGoPrevious[] = u"SorrelgateLibrary.goPrevious";
inline constexpr char16_t kCmdDocumentScope[] = u"SorrelgateLibrary.documentScope";
inline constexpr char16_t kCmdParagraphScope[] = u"SorrelgateLibrary.paragraphScope";
inline constexpr char16_t kCmdSentenceScope[] = u"SorrelgateLibrary.sentenceScope";
inline constexpr char16_t kCmdSearchOccurrencesMostOccurrences[] =
    u"SorrelgateLibrary.searchOccurrencesMostOccurrences";
inline constexpr char16_t kCmdSearchOccurrencesCategorized[] =
    u"SorrelgateLibrary.searchOccurrencesCategorized";
inline constexpr char16_t kCmdSpaceCharacterAnd[] = u"SorrelgateLibrary.spaceCharacterAnd";
inline constexpr char16_t kCmdSpaceCharacterOr[] = u"SorrelgateLibrary.spaceCharacterOr";
inline constexpr char16_t kCmdSpaceCharacterAdjacentWords[] =
    u"SorrelgateLibrary.spaceCharacterAdjacentWords";
inline constexpr char16_t kCmdPublicationGroupsAllPublications[] =
    u"SorrelgateLibrary.publicationGroupsAllPublications";
inline constexpr char16_t kCmdPublicationGroupsSearch[] =
    u"SorrelgateLibrary.publicationGroups_search";
inline constexpr char16_t kCmdPublicationGroupsScriptures[] =
    u"SorrelgateLibrary.publicationGroups_scriptures";
inline constexpr char16_t kCmdPublicationGroupsReferences[] =
    u"SorrelgateLibrary.publicationGroups_references";
inline constexpr char16_t kCmdPublicationGroupsTopics[] =
    u"SorrelgateLibrary.publicationGroups_topics";
inline constexpr char16_t kCmdClearSearchHistory[] = u"SorrelgateLibrary.clearSearchHistory";
inline constexpr char16_t kCmdWordList[] = u"SorrelgateLibrary.wordList";
inline constexpr char16_t kCmdOptions[] = u"SorrelgateLibrary.options";
inline constexpr char16_t kCmdHelp[] = u"SorrelgateLibrary.help";
inline constexpr char16_t kCmdAbout[] = u"SorrelgateLibrary.about";
inline constexpr char16_t kCmdSearch[] = u"SorrelgateLibrary.search";
inline constexpr char16_t kCmdLookup[] = u"SorrelgateLibrary.lookup";
inline constexpr char16_t kCmdExtract[] = u"SorrelgateLibrary.extract";
inline constexpr char16_t kCmdMoveToResearchArea[] = u"SorrelgateLibrary.moveToResearchArea";

// --- Workbench ids ------------------------------------------------------------
// The application's plug-in id, also the qualifier of its preference node.
inline constexpr char16_t kApplicationPluginId[] = u"SorrelgateLibrary";
inline constexpr char16_t kApplicationPluginName[] = u"SorrelgateLibrary Plugin";
inline constexpr char16_t kResearchAreaViewId[] = u"ResearchAreaView";
inline constexpr char16_t kResearchAreaBrowsingPerspectiveId[] = u"ResearchAreaBrowsingPerspective";
inline constexpr char16_t kInfoBarPluginId[] = u"sg.ui.InfoBarPlugin";
inline constexpr char16_t kInfoBarPluginName[] = u"InfoBar Plugin";
inline constexpr char16_t kInfoBarViewId[] = u"sg.ui.InfoBarPlugin.InfoBarView";
inline constexpr char16_t kInfoBarViewName[] = u"InfoBar View";
// The plug-ins whose stores hold the rest of the user's preferences.
inline constexpr char16_t kResearchBrowserPluginId[] = u"sg.ui.researchBrowserPlugin";
inline constexpr char16_t kResearchAccPluginId[] = u"sg.ui.researchAccPlugin";
inline constexpr char16_t kUREAppFrameworkPluginId[] = u"sg.ui.UREAppFrameworkPlugin";
// The workbench's own preference node.
inline constexpr char16_t kWorkbenchPreferenceQualifier[] = u"org.eclipse.ui.workbench";

// --- Preference keys of the application's store --------------------------------
inline constexpr char16_t kPrefSynchAccept[] = u"SynchAccept";
inline constexpr char16_t kPrefSynchAutomatic[] = u"SynchAutomatic";
inline constexpr char16_t kPrefSynchBringToFront[] = u"SynchBringToFront";
inline constexpr char16_t kPrefSearchType[] = u"SearchType";
inline constexpr char16_t kPrefSpaceCharacter[] = u"SpaceCharacter";
inline constexpr char16_t kPrefShowOtherFileTypesBesidesResearchFavorites[] =
    u"ShowOtherFileTypesBesidesResearchFavorites";
inline constexpr char16_t kPrefAccessibilityEnabled[] = u"AccessibilityEnabled";
inline constexpr char16_t kPrefAccessibilityHighVisibilityPubGroupsDisplay[] =
    u"AccessibilityHighVisibilityPubGroupsDisplay";
inline constexpr char16_t kPrefAccessibilityHighVisibilitySplitterDisplay[] =
    u"AccessibilityHighVisibilitySplitterDisplay";
inline constexpr char16_t kPrefExtractBibleCitation[] = u"ExtractBibleCitation";
inline constexpr char16_t kPrefExtractPubReference[] = u"ExtractPubReference";
inline constexpr char16_t kPrefExtractQuestion[] = u"ExtractQuestion";
inline constexpr char16_t kPrefExtractFootnote[] = u"ExtractFootnote";
inline constexpr char16_t kPrefExtractShowParagraphNumber[] = u"ExtractShowParagraphNumber";
inline constexpr char16_t kPrefStartUpHelpDocumentPrinting[] = u"StartUpHelpDocumentPrinting";
inline constexpr char16_t kPrefSearchIME[] = u"SearchIME";
inline constexpr char16_t kPrefPubNaviFindIME[] = u"PubNaviFindIME";
inline constexpr char16_t kPrefWordlistIME[] = u"WordlistIME";
inline constexpr char16_t kPrefReadAloudActivated[] = u"ReadAloudActivated";
// Of the document browser's and the accessibility plug-in's stores.
inline constexpr char16_t kPrefRelativeTextSize[] = u"RelativeTextSize";

// Other keys and registry value names.
inline constexpr char16_t kPrefActivePageIndex[] = u"ActivePageIndex";
inline constexpr char16_t kPrefSearchScope[] = u"SearchScope";
inline constexpr char16_t kPrefNavBrowserTextSize[] = u"NavBrowserTextSize";
inline constexpr char16_t kPrefSearchHistory[] = u"SearchHistory";
inline constexpr char16_t kPrefLastSyncApps[] = u"LastSyncApps";
inline constexpr char16_t kRegSessionId[] = u"SessionId";
inline constexpr char16_t kRegSpeechSupportSetup[] = u"SpeechSupportSetup";

// --- Categories of the facade's change events ---------------------------------
inline constexpr char16_t kCategoryCitations[] = u"Citations";
inline constexpr char16_t kCategoryText[] = u"Text";
inline constexpr char16_t kCategorySynchronize[] = u"Synchronize";
inline constexpr char16_t kCategoryAccessibility[] = u"Accessibility";

// --- Process-wide objects -------------------------------------------------------
// The name of the mutex that exists while the program runs; the program never
// tests it.
inline constexpr char16_t kApplicationMutexName[] = u"{F44D1105-36AD-410f-9729-A836D9EA62CD}";

// The registered message of commands handed over by the launcher
// ("WM_SG_IPC_DDE_EXECUTE"), registered once per process; 0 when the message
// table cannot be used.
uint32_t GetIpcDdeExecuteMessage();
