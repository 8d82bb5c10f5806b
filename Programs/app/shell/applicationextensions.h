#pragma once
// RegisterApplicationExtensions: makes the application's contributions
// known to the workbench's registries: the editor presentation, the product
// with the keys of the preference scopes, the plug-ins (the application's
// and the research framework's; the research browser plug-in and its
// editors register through their own module) and the preference
// initializers, the research perspective and view, and
// the context menus and editor actions of the document editor. Start-up
// calls it once, after the built-in plug-in modules are enumerated and
// before the eager plug-ins start. Registering again replaces by id and
// adds no second menu entry. User-interface thread only.

void RegisterApplicationExtensions();

// The presentation factory the product names.
inline constexpr char16_t kNominalEditorPresentationId[] = u"sg.ui.presentation.nominalEditor";
inline constexpr char16_t kApplicationProductId[] = u"SorrelgateLibraryProduct";
// The document editor's context menu and editor actions.
inline constexpr char16_t kDocumentEditorPopupId[] =
    u"sg.ui.researchBrowserPlugin.researchDocumentBrowserEditor.popup";
inline constexpr char16_t kImageEditorPopupId[] =
    u"sg.ui.researchBrowserPlugin.researchImageViewerEditor.popup";
inline constexpr char16_t kDocumentEditorActionsId[] =
    u"sg.ui.researchBrowserPlugin.researchDocumentBrowserEditor.editorActions";
// The menus of a link with several targets (publication references, Bible
// citations), which offer to extract them all.
inline constexpr char16_t kPublicationReferenceTargetsPopupId[] =
    u"sg.ui.researchBrowserPlugin.researchDocumentBrowserEditor."
    u"multipleTargetPublicationReferencePopup";
inline constexpr char16_t kBibleCitationTargetsPopupId[] =
    u"sg.ui.researchBrowserPlugin.researchDocumentBrowserEditor.multipleTargetBibleCitationPopup";
