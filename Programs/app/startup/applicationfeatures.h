#pragma once
// CApplicationFeatures: the switches of the application's optional
// features, off at program start and switched on by the features file
// (Programs/app/startup/featuresconfigurationparser.h). The only one is reading the
// selection into an audio file. User-interface thread only.

#include "app/startup/featuresconfigurationparser.h"

class CApplicationFeatures {
 public:
  virtual ~CApplicationFeatures() = default;

  static CApplicationFeatures& GetInstance();

  // Switches on what the map switches on: "readSelectionToAudioFile" with
  // the value "true" exactly. Nothing is switched off.
  void Apply(const CFeaturesConfigurationParser::Features& features);

  bool IsReadSelectionToAudioFile() const { return m_readSelectionToAudioFile; }
  // Tests only: every switch off again.
  void ResetForTest() { m_readSelectionToAudioFile = false; }

 private:
  bool m_readSelectionToAudioFile = false;
};
