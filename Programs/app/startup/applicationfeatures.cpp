/*
 * Keeps one shared set of switches, made on first use; a later map without the entry leaves the
 * switch on.
 */
#include "app/startup/applicationfeatures.h"

CApplicationFeatures& CApplicationFeatures::GetInstance() {
  static CApplicationFeatures features;
  return features;
}

void CApplicationFeatures::Apply(const CFeaturesConfigurationParser::Features& features) {
  const auto found = features.find(u"readSelectionToAudioFile");
  if (found != features.end() && found->second == u"true") m_readSelectionToAudioFile = true;
}
