// How the in-app review stand-in behaves: whether the store is there, the latency and the
// error of each step, never-answering steps, an exhausted quota, the player's answer to the
// dialog, and where callbacks arrive. Set on the main thread; every operation reads the
// values in force when it is called.
#pragma once

#include <string>

#include "sdk/common/sdk_delivery.h"
#include "sdk/review/review_types.h"

namespace sdk::review {

struct ReviewSettings {
  Delivery delivery = Delivery::Deterministic;
  int workerThreads = 1;

  // Creating a review manager fails with this text (a device without the store's library).
  bool managerCreationFails = false;
  std::string managerCreationError =
      "java.lang.ClassNotFoundException: com.google.android.play.core.review.ReviewManagerFactory";
  // No official store app: every request fails with PlayStoreNotFound.
  bool playStoreInstalled = true;

  double requestLatencySeconds = 0.3;
  bool neverAnswerRequest = false;
  ReviewErrorCode requestError = ReviewErrorCode::NoError;

  double launchLatencySeconds = 0.2;
  bool neverAnswerLaunch = false;
  ReviewErrorCode launchError = ReviewErrorCode::NoError;
  // The store decides not to show the dialog (its quota); the launch still succeeds.
  bool quotaExhausted = false;

  // The player's answer to a shown dialog, after answerSeconds; Wait = the player clicks.
  enum class Answer { Wait, Rate, NotNow };
  Answer answer = Answer::Rate;
  int answerStars = 5;
  double answerSeconds = 2.0;
};

}  // namespace sdk::review
