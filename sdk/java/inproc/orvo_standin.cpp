// In-process stand-in of the native-overlay plug-in: com.vandel.vnativeads.OrvoNativeOverlay,
// its control class OrvoStandIn, and the ad SDK's AdValue and LoadAdError, with the behaviour
// of the Java stand-ins in java/.
#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "sdk/java/inproc/standin_world.h"

namespace sdk::java::inproc {
namespace {

constexpr const char* kOverlay = "com.vandel.vnativeads.OrvoNativeOverlay";
constexpr const char* kControl = "com.vandel.vnativeads.OrvoStandIn";
constexpr const char* kCallback = "com.vandel.vnativeads.OrvoNativeOverlayCallback";
constexpr const char* kAdValue = "com.google.android.gms.ads.AdValue";
constexpr const char* kLoadAdError = "com.google.android.gms.ads.LoadAdError";

// std::get throws when T differs from the stored type. Dispatch by signature has already fixed the
// argument types, so T must agree with the signature the method is registered under.
template <typename T>
T Arg(Args args, size_t i) {
  return std::get<T>(args[i]);
}

JavaResult Done() {
  return {};
}

// The value handed to the paid callback. Its fields do not change after construction, so it needs
// no lock.
class AdValueObject final : public InProcessObject {
 public:
  AdValueObject(int32_t precision, std::string currency, int64_t micros)
      : InProcessObject(kAdValue),
        precision_(precision),
        currency_(std::move(currency)),
        micros_(micros) {}
  JavaResult Invoke(std::string_view m, std::string_view sig, Args args) override {
    static const MethodTable<AdValueObject> table =
        MethodTable<AdValueObject>()
            .Add("getValueMicros", "()J",
                 [](auto& s, Args) {
                   return JavaResult{s.micros_, {}};
                 })
            .Add("getCurrencyCode", "()Ljava/lang/String;",
                 [](auto& s, Args) {
                   return JavaResult{s.currency_, {}};
                 })
            .Add("getPrecisionType", "()I", [](auto& s, Args) {
              return JavaResult{s.precision_, {}};
            });
    return table.Dispatch(*this, m, sig, args);
  }

 private:
  int32_t precision_;
  std::string currency_;
  int64_t micros_;
};

// The error handed to onLoadFailed. Code 3 with the message "No fill" reads "3: No fill"; with
// unreadable set the call fails instead, so the caller meets an error it cannot turn into text.
class LoadAdErrorObject final : public InProcessObject {
 public:
  LoadAdErrorObject(int32_t code, std::string message, bool unreadable)
      : InProcessObject(kLoadAdError),
        code_(code),
        message_(std::move(message)),
        unreadable_(unreadable) {}
  JavaResult Invoke(std::string_view m, std::string_view sig, Args /*args*/) override {
    if (m != "toString" || sig != "()Ljava/lang/String;") return NoSuchMethod(m, sig);
    if (unreadable_)
      return JavaResult::Fail("java.lang.IllegalStateException: error text unavailable");
    return {std::to_string(code_) + ": " + message_, {}};
  }

 private:
  int32_t code_;
  std::string message_;
  bool unreadable_;
};

// One overlay. Calls come in on the caller's thread, and its events leave through Post on the
// world's worker. The flags are atomic because both sides use them, calls_ has its own mutex, and
// the constructor arguments stay unchanged. The world owns its overlays, so an overlay points back
// weakly.
class OverlayObject final : public InProcessObject {
 public:
  // The members follow the order of the Java constructor's parameters; the registration fills them
  // by position, so a reordering must be made in both places.
  struct Arguments {
    std::shared_ptr<InProcessObject> callback;
    std::string adUnitId;
    int64_t refresh;
    float x, y, width, height;
    std::string templateName, quitType;
    float paddingStart, paddingEnd, paddingTop, paddingBottom;
    bool supportMedia;
    int32_t timeClose;
    bool reloadOnClick;
  };

  OverlayObject(std::weak_ptr<World> world, Arguments a)
      : InProcessObject(kOverlay), world_(std::move(world)), a_(std::move(a)) {}

  JavaResult Invoke(std::string_view m, std::string_view sig, Args args) override {
    return Table().Dispatch(*this, m, sig, args);
  }

  // Starts a load with the settings as they are now: the copy travels with the task, so a change
  // made during the latency affects the next load. With latency 500 and fill off, onLoadFailed
  // comes about 500 ms later.
  void Reload() {
    const std::optional<OrvoSettings> settings = Settings();
    if (!settings) return;
    const OrvoSettings& s = *settings;
    Post(std::chrono::milliseconds(s.latencyMillis), [s](OverlayObject& self) {
      if (s.fill) {
        self.Report("onLoadSucceed", "()V", {});
        // A successful load is what arms the next refresh; a failed one does not.
        self.RefreshLater();
      } else {
        const std::array<JavaValue, 1> error = {MakeHandle(
            std::make_shared<LoadAdErrorObject>(s.errorCode, s.errorMessage, s.errorUnreadable))};
        self.Report("onLoadFailed", "(Ljava/lang/Object;)V", error);
      }
    });
  }
  // Makes pending tasks drop out at their destroyed_ check. The control method reset calls it with
  // the world mutex held, so it must not call Settings(), which locks the same mutex.
  void Silence() {
    destroyed_ = true;
    shown_ = false;
  }
  // Goes through the worker even with no delay, so onClicked does not arrive inside the caller's
  // own call.
  void UserClick() {
    Post(std::chrono::milliseconds(0), [](OverlayObject& self) {
      self.Report("onClicked", "()V", {});
      if (self.a_.reloadOnClick) self.Reload();
    });
  }
  // Hides at once on the calling thread, then queues the event with the configured faults. With
  // closeTwice on and closeLateMillis 200, one task runs after 200 ms and reports onClosed twice
  // in a row; closeMissing drops the event whatever the others say, yet the overlay is still
  // hidden.
  void UserClose() {
    shown_ = false;
    const std::optional<OrvoSettings> settings = Settings();
    if (!settings) return;
    const OrvoSettings& s = *settings;
    if (s.closeMissing) return;
    Post(std::chrono::milliseconds(s.closeLateMillis), [twice = s.closeTwice](OverlayObject& self) {
      self.Report("onClosed", "()V", {});
      if (twice) self.Report("onClosed", "()V", {});
    });
  }

 private:
  using Methods = MethodTable<OverlayObject>;

  static const Methods& Table() {
    static const Methods table = [] {
      Methods t;
      AddAdCalls(t);
      AddRecordedSettings(t);
      AddReadBacks(t);
      return t;
    }();
    return table;
  }

  // The plug-in's own calls: load, show, hide, destroy and the application's pause.
  static void AddAdCalls(Methods& t) {
    t.Add("load", "()V",
          [](OverlayObject& s, Args) {
            s.Record("load");
            if (!s.destroyed_) s.Reload();
            return Done();
          })
        .Add("show", "()V",
             [](OverlayObject& s, Args) {
               s.Record("show");
               if (s.destroyed_) return Done();
               s.shown_ = true;
               s.Post(std::chrono::milliseconds(0), [](OverlayObject& self) { self.Impression(); });
               return Done();
             })
        .Add("hide", "()V",
             [](OverlayObject& s, Args) {
               s.Record("hide");
               s.shown_ = false;
               return Done();
             })
        .Add("destroy", "()V", [](OverlayObject& s, Args) {
          s.Record("destroy");
          // Final for this object: nothing sets the flag back, and tasks already queued are
          // skipped.
          s.destroyed_ = true;
          s.shown_ = false;
          return Done();
        });
    AddRecorded<bool>(t, "onApplicationPause", "(Z)V");
  }

  // Settings the kit hands on, which the stand-in only records as "name(value)".
  static void AddRecordedSettings(Methods& t) {
    // The template type must fit the signature, F to float, J to int64_t, Z to bool, as the
    // recorded argument is read with Arg. A scale of 1.0 is kept as setQuitButtonScale(1.0).
    AddRecorded<float>(t, "setQuitButtonScale", "(F)V");
    AddRecorded<float>(t, "setQuitButtonCoverScale", "(F)V");
    AddRecorded<std::string>(t, "setBannerTheme", "(Ljava/lang/String;)V");
    AddRecorded<int64_t>(t, "setRefreshTime", "(J)V");
    AddRecorded<bool>(t, "setEnforceMinViewTimeBeforeHide", "(Z)V");
  }

  // What tests read back: the calls made, the constructor's arguments and the overlay's state.
  static void AddReadBacks(Methods& t) {
    // Joins the calls in the order made, with a semicolon between them: load, then show, gives
    // "load;show". No calls give an empty string.
    t.Add("getCalls", "()Ljava/lang/String;",
          [](OverlayObject& s, Args) {
            std::lock_guard lock(s.mutex_);
            std::string joined;
            for (size_t i = 0; i < s.calls_.size(); ++i) joined += (i ? ";" : "") + s.calls_[i];
            return JavaResult{joined, {}};
          })
        .Add("hasCallbackProxy", "()Z",
             [](OverlayObject& s, Args) {
               return JavaResult{
                   s.a_.callback != nullptr && s.a_.callback->ClassName() == kCallback, {}};
             })
        .Add("getAdUnitId", "()Ljava/lang/String;", Argument(&Arguments::adUnitId))
        .Add("getRefresh", "()J", Argument(&Arguments::refresh))
        .Add("getX", "()F", Argument(&Arguments::x))
        .Add("getY", "()F", Argument(&Arguments::y))
        .Add("getWidth", "()F", Argument(&Arguments::width))
        .Add("getHeight", "()F", Argument(&Arguments::height))
        .Add("getTemplate", "()Ljava/lang/String;", Argument(&Arguments::templateName))
        .Add("getQuitType", "()Ljava/lang/String;", Argument(&Arguments::quitType))
        .Add("getPaddingStart", "()F", Argument(&Arguments::paddingStart))
        .Add("getPaddingEnd", "()F", Argument(&Arguments::paddingEnd))
        .Add("getPaddingTop", "()F", Argument(&Arguments::paddingTop))
        .Add("getPaddingBottom", "()F", Argument(&Arguments::paddingBottom))
        .Add("getSupportMedia", "()Z", Argument(&Arguments::supportMedia))
        .Add("getTimeClose", "()I", Argument(&Arguments::timeClose))
        .Add("getReloadOnClick", "()Z", Argument(&Arguments::reloadOnClick))
        .Add("isShown", "()Z",
             [](OverlayObject& s, Args) {
               return JavaResult{s.shown_.load(), {}};
             })
        .Add("isDestroyed", "()Z", [](OverlayObject& s, Args) {
          return JavaResult{s.destroyed_.load(), {}};
        });
  }

  // An int32_t would be ambiguous between these overloads, so recording one needs an overload of
  // its own.
  static std::string Text(bool value) { return value ? "true" : "false"; }
  static std::string Text(float value) { return JavaFloatText(value); }
  static std::string Text(int64_t value) { return std::to_string(value); }
  static std::string Text(const std::string& value) { return value; }

  // A call with one argument that is only recorded, as "name(value)".
  template <typename V>
  static void AddRecorded(Methods& t, const std::string& name, const std::string& signature) {
    t.Add(name, signature, [name](OverlayObject& s, Args a) {
      s.Record(name + "(" + Text(Arg<V>(a, 0)) + ")");
      return Done();
    });
  }

  // Reads back one constructor argument.
  template <typename V>
  static Methods::Fn Argument(V Arguments::*member) {
    // Read without a lock, as a_ does not change after construction. V must match the getter's
    // signature.
    return [member](OverlayObject& s, Args) { return JavaResult{s.a_.*member, {}}; };
  }

  // On the worker, once shown: the impression, then the paid report when the settings want one.
  void Impression() {
    // The settings are read after this report, so a change the callback makes to the paid settings
    // applies to this very impression.
    Report("onImpression", "()V", {});
    const std::optional<OrvoSettings> settings = Settings();
    if (!settings) return;
    const OrvoSettings& st = *settings;
    if (!st.paidOnImpression) return;
    const std::array<JavaValue, 2> paid = {MakeHandle(std::make_shared<AdValueObject>(
                                               st.paidPrecision, st.paidCurrency, st.paidMicros)),
                                           st.paidSourceJson};
    Report("onAdPaidWithInfo", "(Lcom/google/android/gms/ads/AdValue;Ljava/lang/String;)V", paid);
  }

  // A copy of the world's settings; none once the world is gone.
  [[nodiscard]] std::optional<OrvoSettings> Settings() const {
    // Returning a copy keeps the lock short: posting and reporting happen without it, so a
    // callback may call the control methods, which take the same mutex.
    auto world = world_.lock();
    if (!world) return std::nullopt;
    std::lock_guard lock(world->mutex);
    return world->settings;
  }

  void Record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  // Runs `task` on the worker unless the overlay is destroyed by then.
  template <typename F>
  void Post(std::chrono::milliseconds delay, F task) {
    auto world = world_.lock();
    if (!world) return;
    // The queued task holds the overlay weakly, so a pending delay does not keep it alive.
    // shared_from_this needs a shared owner, so Post must not be called from the constructor.
    // destroyed_ is checked once as the task starts; a task under way runs to its end.
    std::weak_ptr<OverlayObject> weak = std::static_pointer_cast<OverlayObject>(shared_from_this());
    world->worker.Post(delay, [weak, task] {
      auto self = weak.lock();
      if (self && !self->destroyed_) task(*self);
    });
  }

  // An overlay with a refresh time loads a new ad at that interval while it is on screen, as
  // the plug-in's banners do; one refresh is pending at a time.
  void RefreshLater() {
    // A refresh time of zero or less turns refreshing off. exchange returns the old value, so the
    // first caller gets false and goes on, while a second one finds true and leaves.
    if (a_.refresh <= 0 || refreshPending_.exchange(true)) return;
    auto world = world_.lock();
    if (!world) return;
    std::weak_ptr<OverlayObject> weak = std::static_pointer_cast<OverlayObject>(shared_from_this());
    world->worker.PostBackground(std::chrono::seconds(a_.refresh), [weak] {
      auto self = weak.lock();
      if (!self || self->destroyed_) return;
      // Cleared first, or the RefreshLater below, and the one after the reload, would find a
      // refresh still pending and stop the cycle. With refresh 30, a shown overlay reloads after
      // 30 s and counts the next 30 from that load's success; a hidden one waits another 30
      // without loading.
      self->refreshPending_ = false;
      if (self->shown_)
        self->Reload();
      else
        self->RefreshLater();
    });
  }

  // Runs the callback on the calling thread, and does nothing when the overlay was made without
  // one.
  void Report(std::string_view method, std::string_view signature, Args args) {
    if (a_.callback) a_.callback->Invoke(method, signature, args);
  }

  std::weak_ptr<World> world_;
  Arguments a_;
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::atomic<bool> shown_{false};
  std::atomic<bool> destroyed_{false};
  // True from the scheduling of a refresh until its task runs.
  std::atomic<bool> refreshPending_{false};
};

// Returns an owning pointer and lets go of the world mutex, so the caller can go on using an
// overlay that reset removes meanwhile and can call methods that lock the world again. With two
// overlays, 0 and 1 are valid; -1 and 2 give null.
std::shared_ptr<OverlayObject> OverlayAt(const std::shared_ptr<World>& world, int32_t index) {
  std::lock_guard lock(world->mutex);
  if (index < 0 || static_cast<size_t>(index) >= world->overlays.size()) return nullptr;
  return std::static_pointer_cast<OverlayObject>(world->overlays[static_cast<size_t>(index)]);
}

}  // namespace

void RegisterOrvoStandIns(const std::shared_ptr<World>& world) {
  // The functions below are stored in the world's own class table, so a shared pointer in them
  // would keep the world alive for ever.
  std::weak_ptr<World> weak = world;
  ClassTable& c = world->classes;
  c.AddConstructor(
      kOverlay,
      "(Lcom/vandel/vnativeads/OrvoNativeOverlayCallback;Ljava/lang/String;JFFFFLjava/lang/"
      "String;Ljava/lang/String;FFFFZIZ)V",
      [weak](Args a) {
        auto w = weak.lock();
        if (!w) return JavaResult::Fail("no world");
        // TargetOf gives null for a null callback; a released one was refused by the bridge before
        // it got here.
        OverlayObject::Arguments args{
            TargetOf(a[0]),    Arg<std::string>(a, 1), Arg<int64_t>(a, 2),
            Arg<float>(a, 3),  Arg<float>(a, 4),       Arg<float>(a, 5),
            Arg<float>(a, 6),  Arg<std::string>(a, 7), Arg<std::string>(a, 8),
            Arg<float>(a, 9),  Arg<float>(a, 10),      Arg<float>(a, 11),
            Arg<float>(a, 12), Arg<bool>(a, 13),       Arg<int32_t>(a, 14),
            Arg<bool>(a, 15)};
        auto o = std::make_shared<OverlayObject>(weak, std::move(args));
        std::lock_guard lock(w->mutex);
        // The list keeps the overlay alive after the caller releases its handle, and the position
        // in it is the index the control methods take.
        w->overlays.push_back(o);
        return JavaResult{MakeHandle(o), {}};
      });
  // Wraps a control method so that it holds the world for the length of the call, or fails when
  // the world is gone. The body gets the world twice, as a reference and as the shared pointer
  // OverlayAt needs.
  auto withWorld = [weak](auto body) {
    return [weak, body](Args a) {
      auto w = weak.lock();
      return w ? body(*w, w, a) : JavaResult::Fail("no world");
    };
  };
  c.AddStatic(kControl, "reset", "()V", withWorld([](World& w, auto&, Args) {
                std::lock_guard lock(w.mutex);
                w.settings = OrvoSettings::FromOptions();
                // Silenced before the list is cleared, since handles or running tasks may still
                // own an overlay, and its queued events must not follow the reset.
                for (auto& o : w.overlays) std::static_pointer_cast<OverlayObject>(o)->Silence();
                w.overlays.clear();
                return Done();
              }));
  c.AddStatic(kControl, "setFill", "(Z)V", withWorld([](World& w, auto&, Args a) {
                std::lock_guard lock(w.mutex);
                w.settings.fill = Arg<bool>(a, 0);
                return Done();
              }));
  c.AddStatic(kControl, "setLatencyMillis", "(J)V", withWorld([](World& w, auto&, Args a) {
                std::lock_guard lock(w.mutex);
                w.settings.latencyMillis = Arg<int64_t>(a, 0);
                return Done();
              }));
  c.AddStatic(kControl, "setError", "(ILjava/lang/String;Z)V",
              withWorld([](World& w, auto&, Args a) {
                // One lock covers the three values, so a load copies them as a set.
                std::lock_guard lock(w.mutex);
                w.settings.errorCode = Arg<int32_t>(a, 0);
                w.settings.errorMessage = Arg<std::string>(a, 1);
                w.settings.errorUnreadable = Arg<bool>(a, 2);
                return Done();
              }));
  c.AddStatic(kControl, "setPaid", "(ZJLjava/lang/String;ILjava/lang/String;)V",
              withWorld([](World& w, auto&, Args a) {
                std::lock_guard lock(w.mutex);
                w.settings.paidOnImpression = Arg<bool>(a, 0);
                w.settings.paidMicros = Arg<int64_t>(a, 1);
                w.settings.paidCurrency = Arg<std::string>(a, 2);
                w.settings.paidPrecision = Arg<int32_t>(a, 3);
                w.settings.paidSourceJson = Arg<std::string>(a, 4);
                return Done();
              }));
  c.AddStatic(kControl, "setCloseFaults", "(ZJZ)V", withWorld([](World& w, auto&, Args a) {
                std::lock_guard lock(w.mutex);
                w.settings.closeTwice = Arg<bool>(a, 0);
                w.settings.closeLateMillis = Arg<int64_t>(a, 1);
                w.settings.closeMissing = Arg<bool>(a, 2);
                return Done();
              }));
  // Destroyed overlays still count, as destroy does not take them off the list.
  c.AddStatic(kControl, "overlayCount", "()I", withWorld([](World& w, auto&, Args) {
                std::lock_guard lock(w.mutex);
                return JavaResult{static_cast<int32_t>(w.overlays.size()), {}};
              }));
  c.AddStatic(
      kControl, "overlay", "(I)Ljava/lang/Object;",
      withWorld([](World&, const std::shared_ptr<World>& w, Args a) {
        // An index out of range gives a null object, not an error. The handle is named after the
        // declared return type, but calls on it still reach the overlay.
        return JavaResult{MakeHandle(OverlayAt(w, Arg<int32_t>(a, 0)), "java.lang.Object"), {}};
      }));
  c.AddStatic(kControl, "click", "(I)V",
              withWorld([](World&, const std::shared_ptr<World>& w, Args a) {
                if (auto o = OverlayAt(w, Arg<int32_t>(a, 0))) o->UserClick();
                return Done();
              }));
  c.AddStatic(kControl, "close", "(I)V",
              withWorld([](World&, const std::shared_ptr<World>& w, Args a) {
                if (auto o = OverlayAt(w, Arg<int32_t>(a, 0))) o->UserClose();
                return Done();
              }));
  c.AddStatic(kControl, "refresh", "(I)V",
              withWorld([](World&, const std::shared_ptr<World>& w, Args a) {
                // Queues a load whether the overlay is shown or not, and leaves no entry in
                // getCalls; a pending timed refresh stays in place.
                if (auto o = OverlayAt(w, Arg<int32_t>(a, 0))) o->Reload();
                return Done();
              }));
  c.AddStatic(kControl, "awaitIdle", "()Z", withWorld([](World& w, auto&, Args) {
                // Called without the world mutex: queued tasks lock it for the settings and could
                // not finish while this thread held it.
                return JavaResult{w.worker.AwaitIdle(), {}};
              }));
}

}  // namespace sdk::java::inproc
