// How the consent SDK stand-in behaves: where the user is, what the update answers and when,
// errors, never-answering calls, the user's answer to a form, the TCF strings a consent
// stores, and where callbacks arrive. Set on the main thread; every operation reads the
// values in force when it is called.
#pragma once

#include <string>

#include "sdk/consent/consent_types.h"
#include "sdk/common/sdk_delivery.h"

namespace sdk::consent {

struct ConsentSdkSettings {
  Delivery delivery = Delivery::Deterministic;
  int workerThreads = 1;

  // The user is where consent is required (unless the debug geography says otherwise).
  bool consentRequired = true;
  bool formAvailable = true;
  // The privacy options entry point is required where consent is.
  bool privacyOptionsRequired = true;

  double updateLatencySeconds = 0.3;
  bool neverAnswerUpdate = false;
  // Non-empty: the information update fails with this message (also when offline).
  std::string updateErrorMessage;

  double formLoadLatencySeconds = 0.3;
  bool neverAnswerFormLoad = false;
  std::string formLoadErrorMessage;

  // The user's answer to a shown form, after formAnswerSeconds; Wait = the player clicks.
  UserChoice formChoice = UserChoice::Wait;
  double formAnswerSeconds = 1.0;
  // Non-empty: showing the consent form (or the privacy options form) fails with it.
  std::string formShowErrorMessage;
  std::string privacyFormErrorMessage;

  // The TCF strings a consent stores (purpose and vendor ids from 1); refusing stores zeros.
  std::string purposeConsents = "11111111111";
  std::string vendorConsents = std::string(1000, '1');
};

}  // namespace sdk::consent
