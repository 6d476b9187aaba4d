#include "adkit/runtime/ads_manager.h"

namespace TVKit::Ads {

AdsManager::AdsManager(std::shared_ptr<IConsentProvider> consent) : consent_(std::move(consent)) {
  if (consent_) dismissedId_ = consent_->OnDismissed().Add([this] { OnDismissed(); });
}

AdsManager::~AdsManager() {
  if (consent_) consent_->OnDismissed().Remove(dismissedId_);
}

void AdsManager::Initialize() {
  for (const auto& config : configs)
    if (config) config->RunConfig();
  if (consent_) consent_->RequestConsent();
}

void AdsManager::OnDismissed() {
  // A dismissal before consent allows ads leaves the way open for the next one.
  if (mediationInitialized || !consent_ || !consent_->CanRequestAds()) return;
  mediationInitialized = true;
  for (const auto& mediation : mediations)
    if (mediation) mediation->Initialize();
}

}  // namespace TVKit::Ads
