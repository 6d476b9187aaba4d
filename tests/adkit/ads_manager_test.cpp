/*
 * Checks the order in which AdsManager drives its providers: configuration, then consent, then
 * mediation once consent allows ads. The fakes append their names to one shared Journal, so a
 * single list shows the order across all of them. Tests fire the consent fake's dismissed event by
 * hand to move the manager on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adkit/runtime/ads_manager.h"

namespace TVKit::Ads {
namespace {

struct Journal {
  std::vector<std::string> calls;
};

class FakeConsent final : public IConsentProvider {
 public:
  explicit FakeConsent(Journal& j) : journal(j) {}
  EventSource<>& OnDismissed() override { return dismissed; }
  void RequestConsent() override { journal.calls.push_back("consent"); }
  bool CanRequestAds() override { return canRequestAds; }
  Journal& journal;
  Event<> dismissed;
  // Starts as false, so a dismissal does not start mediation until a test changes it.
  bool canRequestAds = false;
};

class FakeConfig final : public IConfigProvider {
 public:
  FakeConfig(Journal& j, std::string n) : journal(j), name(std::move(n)) {}
  void RunConfig() override { journal.calls.push_back(name); }
  Journal& journal;
  std::string name;
};

class FakeMediation final : public IMediationProvider {
 public:
  FakeMediation(Journal& j, std::string n) : journal(j), name(std::move(n)) {}
  EventSource<>& OnMediationInitializeCompleted() override { return completed; }
  void Initialize() override { journal.calls.push_back(name); }
  Journal& journal;
  std::string name;
  Event<> completed;
};

// The member order matters: the consent fake is built on journal and the manager on consent.
// Destruction runs in reverse, so the manager can still reach the consent event when it
// unsubscribes.
struct Fixture {
  Journal journal;
  std::shared_ptr<FakeConsent> consent = std::make_shared<FakeConsent>(journal);
  AdsManager manager{consent};
  Fixture() {
    manager.configs = {std::make_shared<FakeConfig>(journal, "config1"),
                       std::make_shared<FakeConfig>(journal, "config2")};
    manager.mediations = {std::make_shared<FakeMediation>(journal, "mediation1"),
                          std::make_shared<FakeMediation>(journal, "mediation2")};
  }
};

TEST(AdsManager, ConfigurationRunsBeforeConsent) {
  Fixture f;
  f.manager.Initialize();
  EXPECT_EQ(f.journal.calls, (std::vector<std::string>{"config1", "config2", "consent"}));
  EXPECT_FALSE(f.manager.mediationInitialized);
}

TEST(AdsManager, MediationStartsOnceWhenConsentAllowsAds) {
  Fixture f;
  f.manager.Initialize();
  // Drops the configuration and consent entries, leaving only what the dismissals cause.
  f.journal.calls.clear();
  f.consent->dismissed.Invoke();  // consent does not allow ads yet: the way stays open
  EXPECT_TRUE(f.journal.calls.empty());
  EXPECT_FALSE(f.manager.mediationInitialized);
  f.consent->canRequestAds = true;
  f.consent->dismissed.Invoke();
  // A repeated dismissal must not start mediation again; otherwise the list below would hold four
  // entries.
  f.consent->dismissed.Invoke();
  EXPECT_EQ(f.journal.calls, (std::vector<std::string>{"mediation1", "mediation2"}));
  // Neither fake fired its completed event, so this flag means that mediation was started, not
  // that it finished.
  EXPECT_TRUE(f.manager.mediationInitialized);
}

TEST(AdsManager, UnsubscribesFromConsentWhenGone) {
  Journal journal;
  auto consent = std::make_shared<FakeConsent>(journal);
  {
    AdsManager manager(consent);
    // The subscription is made by the constructor, as Initialize() has not been called here.
    EXPECT_EQ(consent->dismissed.Count(), 1u);
  }
  EXPECT_EQ(consent->dismissed.Count(), 0u);
  consent->canRequestAds = true;
  consent->dismissed.Invoke();  // must not reach the destroyed manager
  EXPECT_FALSE(AdsManager::IsPlatformIOS);
}

}  // namespace
}  // namespace TVKit::Ads
