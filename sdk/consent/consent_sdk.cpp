/*
 * Imitates a consent SDK whose behaviour comes from its settings. The usual path is Update, which
 * decides whether consent is required, then loading a form, showing it as a dialog and answering
 * it. The answer goes to the TCF store and, if there is a place for it, to a file that the next
 * launch reads back. ConsentSdk and ConsentForm work on one shared ConsentCore, whose mutex guards
 * the state, while callbacks go out through SdkDelivery with the mutex released.
 */
#include "sdk/consent/consent_sdk.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"
#include "engine/platform/paths.h"
#include "sdk/consent/tcf_store.h"

namespace sdk::consent {

// The return after the switch covers a value outside the enumeration.
std::string_view ToString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  return "Unknown";
}

std::string_view ToString(PrivacyOptionsRequirementStatus status) {
  switch (status) {
    case PrivacyOptionsRequirementStatus::Unknown:
      return "Unknown";
    case PrivacyOptionsRequirementStatus::NotRequired:
      return "NotRequired";
    case PrivacyOptionsRequirementStatus::Required:
      return "Required";
  }
  return "Unknown";
}

// The shared state of the stand-in: what the SDK knows and what is on screen. Jobs hold it
// weakly, so a callback that outlives the service is dropped.
class ConsentCore : public std::enable_shared_from_this<ConsentCore> {
 public:
  ConsentCore(engine::Engine& engine, ConsentSdkSettings s)
      : settings(std::move(s)), delivery(engine, settings.delivery, settings.workerThreads) {}

  // Declared before the delivery, which is constructed from it: members are initialised in
  // declaration order, and the constructor's parameter has been moved from by then.
  ConsentSdkSettings settings;  // main thread
  SdkDelivery delivery;

  // Guards the status, dialog, counter and last-request fields below, and the two consent strings
  // at the end of the class. It is not recursive, so methods that lock it must not be called while
  // it is held.
  mutable std::mutex mutex;
  ConsentStatus status = ConsentStatus::Unknown;
  bool formAvailable = false;
  PrivacyOptionsRequirementStatus privacy = PrivacyOptionsRequirementStatus::Unknown;
  bool consentRequired = true;  // as the last update found it
  // Turns a later update's Required into Obtained, so a player who has answered is not asked
  // again.
  bool choiceStored = false;
  std::optional<ConsentDialog> dialog;
  std::function<void(OptionalFormError)> dialogDone;
  // Starts at 1 because Answer takes 0 to mean whichever dialog is shown.
  uint64_t nextDialog = 1;
  int updates = 0, loads = 0, shows = 0, resets = 0;
  std::optional<ConsentRequestParameters> lastParameters;
  // Where the player's answer is kept between launches, as the SDK keeps it on a device
  // (empty: nowhere, the answer lasts as long as this object).
  std::filesystem::path answerFile;

  std::weak_ptr<ConsentCore> Weak() { return weak_from_this(); }

  // Puts a form on screen; `done` comes when the user answers. Main thread.
  void OpenDialog(ConsentDialog::Kind kind, std::function<void(OptionalFormError)> done) {
    // Read here on the main thread; the scheduled answer may run on a worker, which must not touch
    // the settings.
    const UserChoice autoChoice = settings.formChoice;
    const double answerAfter = settings.formAnswerSeconds;
    uint64_t id = 0;
    std::function<void(OptionalFormError)> replaced;
    {
      std::lock_guard lock(mutex);
      ++shows;
      id = nextDialog++;
      ConsentDialog d;
      d.id = id;
      d.kind = kind;
      const bool form = kind == ConsentDialog::Kind::ConsentForm;
      d.title = form ? "This app asks for your consent" : "Privacy options";
      d.message = form ? "We and our partners use your data to show you ads and measure how "
                         "they do. You can change your choice at any time in the privacy options."
                       : "Choose whether we and our partners may use your data to show you ads "
                         "and measure how they do.";
      d.buttons = {UserChoice::Consent, UserChoice::DoNotConsent, UserChoice::Close};
      dialog = std::move(d);
      // One dialog is open at a time. The callback of the one pushed aside is taken out here and
      // told of the replacement below, so its caller is not left waiting.
      replaced = std::exchange(dialogDone, std::move(done));
    }
    if (replaced)
      Deliver(0, [replaced] { replaced(FormError{3, "The form was replaced by another form."}); });
    // The automatic answer names its dialog. If dialog 1 has been replaced by dialog 2 before the
    // delay ends, the answer for 1 finds another id and does nothing.
    if (autoChoice != UserChoice::Wait)
      delivery.Schedule(answerAfter, [weak = Weak(), id, autoChoice] {
        if (auto core = weak.lock()) core->Answer(id, autoChoice);
      });
  }

  // The user's answer to dialog `id` (0: whichever is shown). Any thread.
  bool Answer(uint64_t id, UserChoice choice) {
    if (choice == UserChoice::Wait) return false;
    std::function<void(OptionalFormError)> done;
    std::optional<TcfValues> tcf;
    {
      std::lock_guard lock(mutex);
      if (!dialog || (id != 0 && dialog->id != id)) return false;
      dialog.reset();
      done = std::move(dialogDone);
      dialogDone = nullptr;
      // Close dismisses the dialog and leaves the status and any stored choice as they were.
      // Refusing counts as a choice, so it also gives Obtained.
      if (choice != UserChoice::Close) {
        status = ConsentStatus::Obtained;
        choiceStored = true;
        tcf = TcfValues{1, Tcf(choice == UserChoice::Consent, true),
                        Tcf(choice == UserChoice::Consent, false)};
        // Under the lock: answers are written one at a time.
        KeepAnswer(*tcf);
      }
    }
    // Written before the callback is scheduled, so a callback that reads the store finds the new
    // answer.
    if (tcf) TcfStore::Write(*tcf);
    // Dismissal carries no error, whichever button was pressed.
    if (done) Deliver(0, [done] { done(std::nullopt); });
    return true;
  }

  // The answer kept by an earlier launch, when it answers the question asked now (the same
  // purposes and vendors); its TCF values go back into the preferences, where a device keeps
  // them. Constructor only.
  void RestoreAnswer() {
    if (answerFile.empty()) return;
    std::ifstream in(answerFile);
    if (!in) return;
    // With exceptions turned off, broken JSON yields a discarded value, which fails the object
    // check below and ends in the warning.
    const nlohmann::json kept = nlohmann::json::parse(in, nullptr, false);
    if (!kept.is_object() || !kept.contains(TcfStore::kPurposeConsents) ||
        !kept.contains(TcfStore::kVendorConsents) ||
        !kept[TcfStore::kPurposeConsents].is_string() ||
        !kept[TcfStore::kVendorConsents].is_string()) {
      engine::Log::Warning("[ConsentSdk] {}: not a kept answer; consent is asked again",
                           answerFile.string());
      return;
    }
    const auto purposes = kept[TcfStore::kPurposeConsents].get<std::string>();
    const auto vendors = kept[TcfStore::kVendorConsents].get<std::string>();
    // Only the lengths are compared, since the characters are the answer itself: a kept "0000"
    // fits settings of "1111" but not of "11111".
    if (purposes.size() != settings.purposeConsents.size() ||
        vendors.size() != settings.vendorConsents.size()) {
      engine::Log::Info(
          "[ConsentSdk] The kept answer is for other purposes or vendors: consent "
          "is asked again");
      return;
    }
    // The status stays Unknown until an Update finds consent required and turns the stored choice
    // into Obtained.
    choiceStored = true;
    TcfStore::Write(TcfValues{1, purposes, vendors});
  }
  void KeepAnswer(const TcfValues& tcf) {
    if (answerFile.empty()) return;
    const nlohmann::json kept = {{TcfStore::kPurposeConsents, tcf.purposeConsents.value_or("")},
                                 {TcfStore::kVendorConsents, tcf.vendorConsents.value_or("")}};
    std::string error;
    // A failed write costs only the next launch its answer; the choice still holds in this one.
    if (!engine::WriteFileAtomically(answerFile, kept.dump(), &error))
      engine::Log::Warning("[ConsentSdk] The answer is not kept: {}", error);
  }

  // Runs `job` as a callback of the SDK (worker thread or main-thread queue).
  void Deliver(double delay, std::function<void()> job) {
    delivery.Schedule(delay, std::move(job));
  }

  // The TCF strings a consent stores, copied from the settings when the form opened (under
  // the lock); refusing stores as many zeros.
  std::string purposeConsents;
  std::string vendorConsents;

 private:
  // Call with the mutex held. For a full string of "1101" a consent gives "1101" and a refusal
  // "0000", so the length that RestoreAnswer checks is the same either way.
  [[nodiscard]] std::string Tcf(bool consent, bool purposes) const {
    const std::string& full = purposes ? purposeConsents : vendorConsents;
    return consent ? full : std::string(full.size(), '0');
  }
};

// Does nothing, and does not call back, once the service is gone. A configured error is delivered
// without opening a dialog, so it does not count as a show.
void ConsentForm::Show(std::function<void(OptionalFormError)> onDismissed) {
  auto core = core_.lock();
  if (!core) return;
  if (!core->settings.formShowErrorMessage.empty()) {
    const FormError error{1, core->settings.formShowErrorMessage};
    core->Deliver(0, [onDismissed = std::move(onDismissed), error] {
      if (onDismissed) onDismissed(error);
    });
    return;
  }
  {
    // Answer builds its strings from these copies, perhaps on a worker thread, while the settings
    // belong to the main thread. They have to be in place before the dialog can be answered.
    std::lock_guard lock(core->mutex);
    core->purposeConsents = core->settings.purposeConsents;
    core->vendorConsents = core->settings.vendorConsents;
  }
  core->OpenDialog(ConsentDialog::Kind::ConsentForm, std::move(onDismissed));
}

ConsentSdk::ConsentSdk(engine::Engine& engine, ConsentSdkSettings settings)
    : core_(std::make_shared<ConsentCore>(engine, std::move(settings))) {
  // Without the paths service the file name stays empty, and answers are neither restored nor
  // kept.
  if (const auto* paths = engine.GetService<engine::Paths>()) {
    core_->answerFile = paths->PersistentDataPath() / kAnswerFile;
    core_->RestoreAnswer();
  }
}

ConsentSdk::~ConsentSdk() {
  // Joins the workers while this object still owns the core. Otherwise a running job could hold
  // the last reference and destroy the delivery from one of its own threads.
  core_->delivery.Shutdown();
}

// Null when no engine is running or the engine has no such service.
ConsentSdk* ConsentSdk::Current() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetService<ConsentSdk>() : nullptr;
}

// The live settings, not a copy: a change applies to calls made afterwards, while requests already
// under way keep the values they captured.
ConsentSdkSettings& ConsentSdk::Settings() {
  return core_->settings;
}

// Decides the outcome at once from the settings and the network, and applies it to the state when
// the latency has passed. Until then the getters return the earlier values.
void ConsentSdk::Update(const ConsentRequestParameters& parameters, UpdateCallback onUpdated) {
  const ConsentSdkSettings& s = core_->settings;
  bool required = s.consentRequired;
  // A debug geography of EEA or NotEEA overrides the setting; other values leave it as it is.
  if (parameters.ConsentDebugSettings) {
    const auto geography = parameters.ConsentDebugSettings->DebugGeography;
    if (geography == DebugGeography::EEA) required = true;
    if (geography == DebugGeography::NotEEA) required = false;
  }
  {
    std::lock_guard lock(core_->mutex);
    ++core_->updates;
    core_->lastParameters = parameters;
  }
  // The request has already been counted and recorded, so a test can see it even though no
  // callback will come.
  if (s.neverAnswerUpdate) return;

  std::optional<FormError> error;
  // The configured error takes precedence over the network check. Without a network service the
  // request goes through.
  if (!s.updateErrorMessage.empty()) error = FormError{1, s.updateErrorMessage};
  engine::Engine* e = engine::Engine::Current();
  const engine::Network* network = e ? e->GetService<engine::Network>() : nullptr;
  if (!error && network && !network->IsReachable())
    error = FormError{2, "Error making request: the network is unreachable."};

  const bool formAvailable = s.formAvailable;
  const bool privacyRequired = s.privacyOptionsRequired;
  // The job captures copies of the settings it needs, because it may run on a worker thread.
  core_->Deliver(s.updateLatencySeconds, [weak = core_->Weak(), error, required, formAvailable,
                                          privacyRequired, onUpdated = std::move(onUpdated)] {
    auto core = weak.lock();
    if (!core) return;
    // A failed update changes nothing: a status obtained earlier stays valid, and the caller just
    // gets the error.
    if (!error) {
      bool gdprOutside = false;
      {
        std::lock_guard lock(core->mutex);
        core->consentRequired = required;
        if (!required) {
          core->status = ConsentStatus::NotRequired;
          core->formAvailable = false;
          core->privacy = PrivacyOptionsRequirementStatus::NotRequired;
          gdprOutside = true;
        } else {
          // An answer given or restored earlier satisfies the requirement, even if it was a
          // refusal.
          core->status = core->choiceStored ? ConsentStatus::Obtained : ConsentStatus::Required;
          core->formAvailable = formAvailable;
          core->privacy = privacyRequired ? PrivacyOptionsRequirementStatus::Required
                                          : PrivacyOptionsRequirementStatus::NotRequired;
        }
      }
      // Done after the lock is released, as is the callback below, which can therefore call the
      // getters. When consent is required the store is left alone, so a restored answer stays in
      // it.
      if (gdprOutside) TcfStore::Write(TcfValues{0, std::nullopt, std::nullopt});
    }
    if (onUpdated) onUpdated(error);
  });
}

ConsentStatus ConsentSdk::GetConsentStatus() const {
  std::lock_guard lock(core_->mutex);
  return core_->status;
}

bool ConsentSdk::IsConsentFormAvailable() const {
  std::lock_guard lock(core_->mutex);
  return core_->formAvailable;
}

// Tells whether the consent question is settled, not whether the user agreed: a refusal gives
// Obtained and therefore true. Unknown and Required give false.
bool ConsentSdk::CanRequestAds() const {
  std::lock_guard lock(core_->mutex);
  return core_->status == ConsentStatus::Obtained || core_->status == ConsentStatus::NotRequired;
}

PrivacyOptionsRequirementStatus ConsentSdk::GetPrivacyOptionsRequirementStatus() const {
  std::lock_guard lock(core_->mutex);
  return core_->privacy;
}

void ConsentSdk::Reset() {
  {
    std::lock_guard lock(core_->mutex);
    ++core_->resets;
    core_->status = ConsentStatus::Unknown;
    core_->formAvailable = false;
    core_->privacy = PrivacyOptionsRequirementStatus::Unknown;
    core_->choiceStored = false;
    // Removed under the lock that KeepAnswer writes under, so a reset and an answer on another
    // thread cannot mix their file operations. A failure to remove the file is ignored.
    if (!core_->answerFile.empty()) {
      std::error_code ignored;
      std::filesystem::remove(core_->answerFile, ignored);
    }
  }
  TcfStore::Clear();
}

// The outcome is settled when the call is made, not when the latency ends: a form that becomes
// available in between does not turn the error into a form.
void ConsentSdk::LoadConsentForm(LoadCallback onLoaded) {
  const ConsentSdkSettings& s = core_->settings;
  {
    std::lock_guard lock(core_->mutex);
    ++core_->loads;
  }
  if (s.neverAnswerFormLoad) return;
  std::optional<FormError> error;
  if (!s.formLoadErrorMessage.empty()) error = FormError{1, s.formLoadErrorMessage};
  // IsConsentFormAvailable takes the mutex itself, which is why the block above has already
  // released it. A configured error wins over a missing form.
  if (!error && !IsConsentFormAvailable()) error = FormError{3, "No available form."};
  core_->Deliver(s.formLoadLatencySeconds,
                 [weak = core_->Weak(), error, onLoaded = std::move(onLoaded)] {
                   if (!onLoaded) return;
                   if (error) {
                     onLoaded(nullptr, error);
                     return;
                   }
                   // The form gets the weak reference, so a caller that keeps it does not keep the
                   // core alive.
                   onLoaded(std::make_shared<ConsentForm>(weak), std::nullopt);
                 });
}

void ConsentSdk::LoadAndShowConsentFormIfRequired(DismissCallback onDismissed) {
  // Covers Obtained and NotRequired, but also Unknown: before a successful Update no form appears
  // and the callback comes without an error.
  if (GetConsentStatus() != ConsentStatus::Required) {
    core_->Deliver(0, [onDismissed = std::move(onDismissed)] {
      if (onDismissed) onDismissed(std::nullopt);
    });
    return;
  }
  // The load answers on an SDK thread; the show continues from the main thread, as the
  // real SDK shows its forms from the UI thread.
  engine::MainThreadDispatcher* dispatcher =
      engine::Engine::Current() ? &engine::Engine::Current()->Dispatcher() : nullptr;
  // Mutable so that the callback can be moved on, either into the main-thread job or not at all
  // when loading fails and it is called here with the error.
  LoadConsentForm([dispatcher, weak = core_->Weak(), onDismissed = std::move(onDismissed)](
                      std::shared_ptr<ConsentForm> form, OptionalFormError error) mutable {
    if (!form) {
      if (onDismissed) onDismissed(error);
      return;
    }
    // Without an engine to post to, or with the service gone, the form is not shown and the
    // callback is dropped.
    if (!dispatcher || weak.expired()) return;
    dispatcher->Post([form, onDismissed = std::move(onDismissed)]() mutable {
      form->Show(std::move(onDismissed));
    });
  });
}

// Opens the same kind of dialog as the consent form, but needs no load first. It is refused unless
// the last successful update found privacy options required, and a configured error takes
// precedence over that check.
void ConsentSdk::ShowPrivacyOptionsForm(DismissCallback onDismissed) {
  const ConsentSdkSettings& s = core_->settings;
  std::optional<FormError> error;
  if (!s.privacyFormErrorMessage.empty()) error = FormError{1, s.privacyFormErrorMessage};
  if (!error && GetPrivacyOptionsRequirementStatus() != PrivacyOptionsRequirementStatus::Required)
    error = FormError{3, "Privacy options form is not required."};
  if (error) {
    core_->Deliver(0, [error, onDismissed = std::move(onDismissed)] {
      if (onDismissed) onDismissed(error);
    });
    return;
  }
  {
    // The same copy as in ConsentForm::Show, needed because an answer here also rewrites the
    // stored strings.
    std::lock_guard lock(core_->mutex);
    core_->purposeConsents = s.purposeConsents;
    core_->vendorConsents = s.vendorConsents;
  }
  core_->OpenDialog(ConsentDialog::Kind::PrivacyOptions, std::move(onDismissed));
}

// Returns a copy, so the caller can read it without the lock while another thread answers the
// dialog.
std::optional<ConsentDialog> ConsentSdk::Dialog() const {
  std::lock_guard lock(core_->mutex);
  return core_->dialog;
}

bool ConsentSdk::PressDialogButton(UserChoice choice) {
  // The id 0 matches whichever dialog is open; the result is false when there is none or the
  // choice is Wait.
  return core_->Answer(0, choice);
}

// Counts calls, including those that fail or are never answered. FormLoads does the same for
// loads.
int ConsentSdk::UpdateRequests() const {
  std::lock_guard lock(core_->mutex);
  return core_->updates;
}
int ConsentSdk::FormLoads() const {
  std::lock_guard lock(core_->mutex);
  return core_->loads;
}
// Counts dialogs opened, consent forms and privacy options together. A show that ended in an error
// is not included.
int ConsentSdk::FormShows() const {
  std::lock_guard lock(core_->mutex);
  return core_->shows;
}
int ConsentSdk::Resets() const {
  std::lock_guard lock(core_->mutex);
  return core_->resets;
}
std::optional<ConsentRequestParameters> ConsentSdk::LastRequestParameters() const {
  std::lock_guard lock(core_->mutex);
  return core_->lastParameters;
}

void ConsentSdk::OnShutdown() {
  // The destructor calls this again, which is harmless: by then there are no workers left to join
  // and no jobs to drop.
  core_->delivery.Shutdown();
}

}  // namespace sdk::consent
