// In-process stand-ins of the Android application context and its preferences:
// com.vandel.platform.DesktopApplication, android.content.Context, SharedPreferences and its
// Editor, android.preference.PreferenceManager; as the Java ones in java/.
#include <map>

#include "sdk/java/inproc/standin_world.h"

namespace sdk::java::inproc {
namespace {

// Dotted names, used as the class names of the objects below; kString is in descriptor form
// instead, so that it can be joined straight into signatures.
constexpr const char* kContext = "android.content.Context";
constexpr const char* kPrefs = "android.content.SharedPreferences";
constexpr const char* kEditor = "android.content.SharedPreferences$Editor";
constexpr const char* kString = "Ljava/lang/String;";

using Stored = std::variant<std::string, int32_t, bool>;

// One store of named values, shared by the handles and editors that refer to it. Its mutex and
// values are public because EditorObject::Commit writes them directly.
class PreferencesObject final : public InProcessObject {
 public:
  PreferencesObject() : InProcessObject(kPrefs) {}
  JavaResult Invoke(std::string_view m, std::string_view sig, Args args) override;

  std::mutex mutex;
  std::map<std::string, Stored> values;
};

// Collects changes without touching the store until apply or commit. It shares ownership of the
// store, so an editor may outlive the other handles to it.
class EditorObject final : public InProcessObject {
 public:
  explicit EditorObject(std::shared_ptr<PreferencesObject> prefs)
      : InProcessObject(kEditor), prefs_(std::move(prefs)) {}
  JavaResult Invoke(std::string_view m, std::string_view sig, Args a) override {
    const std::string self = std::string("Landroid/content/SharedPreferences$Editor;");
    // Opening part of the keyed signatures: putInt matches "(Ljava/lang/String;I)" followed by the
    // editor's descriptor.
    const std::string keyed = std::string("(") + kString;
    // The arguments must agree with the signature: std::get throws when the variant holds another
    // type.
    if (m == "putString" && sig == keyed + kString + ")" + self) {
      Put(std::get<std::string>(a[0]), std::get<std::string>(a[1]));
    } else if (m == "putInt" && sig == keyed + "I)" + self) {
      Put(std::get<std::string>(a[0]), std::get<int32_t>(a[1]));
    } else if (m == "putBoolean" && sig == keyed + "Z)" + self) {
      Put(std::get<std::string>(a[0]), std::get<bool>(a[1]));
    } else if (m == "remove" && sig == keyed + ")" + self) {
      // An empty optional records a removal, which Commit tells apart from a value to store.
      Put(std::get<std::string>(a[0]), std::nullopt);
    } else if (m == "clear" && sig == "()" + self) {
      clear_ = true;
    } else if ((m == "apply" && sig == "()V") || (m == "commit" && sig == "()Z")) {
      // Both write to the store before returning; they differ only in the result, which is true
      // for commit and void for apply.
      Commit();
      return m == "commit" ? JavaResult{true, {}} : JavaResult{};
    } else {
      return NoSuchMethod(m, sig);
    }
    // Setters answer this same editor, so calls can be chained. shared_from_this needs the object
    // to be owned by a shared_ptr, as edit() arranges.
    return {MakeHandle(shared_from_this()), {}};
  }

 private:
  void Put(const std::string& key, std::optional<Stored> value) {
    std::lock_guard lock(mutex_);
    // The last change to a key wins: putInt("a", 1) and then remove("a") leaves only the removal.
    puts_[key] = std::move(value);
  }
  void Commit() {
    std::lock_guard lock(mutex_);
    // Lock order is editor first, then store. Holding the store's lock throughout lets readers see
    // either none or all of the changes.
    std::lock_guard prefsLock(prefs_->mutex);
    // Clearing comes before the collected changes, whatever order they were called in: with a=1
    // and b=2 stored, putInt("b", 3) followed by clear() leaves just b=3.
    if (clear_) prefs_->values.clear();
    for (auto& [key, value] : puts_) {
      if (value) {
        prefs_->values[key] = *value;
      } else {
        prefs_->values.erase(key);
      }
    }
  }
  std::shared_ptr<PreferencesObject> prefs_;
  std::mutex mutex_;
  std::map<std::string, std::optional<Stored>> puts_;
  bool clear_ = false;
};

JavaResult PreferencesObject::Invoke(std::string_view m, std::string_view sig, Args a) {
  const std::string keyed = std::string("(") + kString;
  // The fallback's type selects the type looked for. A missing key or a value of another type
  // gives the fallback: with "n" stored as the int 5, getString("n", "x") answers "x". The value
  // is copied out under the lock.
  auto get = [&](auto fallback) -> JavaResult {
    using T = decltype(fallback);
    std::lock_guard lock(mutex);
    auto it = values.find(std::get<std::string>(a[0]));
    if (it != values.end())
      if (const T* v = std::get_if<T>(&it->second)) return {*v, {}};
    return {fallback, {}};
  };
  if (m == "getString" && sig == keyed + kString + ")" + kString)
    return get(std::get<std::string>(a[1]));
  if (m == "getInt" && sig == keyed + "I)I") return get(std::get<int32_t>(a[1]));
  if (m == "getBoolean" && sig == keyed + "Z)Z") return get(std::get<bool>(a[1]));
  // Looks at the key alone, so it can answer true where a getter of another type gives its
  // fallback.
  if (m == "contains" && sig == keyed + ")Z") {
    std::lock_guard lock(mutex);
    return {values.contains(std::get<std::string>(a[0])), {}};
  }
  // Each call makes a new editor, so uncommitted changes of one are not seen by another. The cast
  // restores the concrete type that shared_from_this loses.
  if (m == "edit" && sig == "()Landroid/content/SharedPreferences$Editor;")
    return {MakeHandle(std::make_shared<EditorObject>(
                std::static_pointer_cast<PreferencesObject>(shared_from_this()))),
            {}};
  return NoSuchMethod(m, sig);
}

class ContextObject final : public InProcessObject {
 public:
  explicit ContextObject(std::string packageName)
      : InProcessObject(kContext), packageName_(std::move(packageName)) {}
  JavaResult Invoke(std::string_view m, std::string_view sig, Args a) override {
    if (m == "getPackageName" && sig == std::string("()") + kString) return {packageName_, {}};
    if (m == "getApplicationContext" && sig == "()Landroid/content/Context;")
      return {MakeHandle(shared_from_this()), {}};
    // The int mode is part of the signature but its value is not used.
    if (m == "getSharedPreferences" &&
        sig == std::string("(") + kString + "I)Landroid/content/SharedPreferences;")
      return {MakeHandle(Named(std::get<std::string>(a[0]))), {}};
    return NoSuchMethod(m, sig);
  }
  // Gives the same store for the same name, so changes committed through one handle show in the
  // others.
  std::shared_ptr<PreferencesObject> Named(const std::string& name) {
    std::lock_guard lock(mutex_);
    // operator[] inserts a null pointer for a new name, which the next line replaces with an empty
    // store.
    auto& p = prefs_[name];
    if (!p) p = std::make_shared<PreferencesObject>();
    return p;
  }
  [[nodiscard]] const std::string& PackageName() const { return packageName_; }

 private:
  std::string packageName_;
  std::mutex mutex_;
  // Keeps the stores in memory for as long as the context lives, even when no handle to them is
  // left.
  std::map<std::string, std::shared_ptr<PreferencesObject>> prefs_;
};

}  // namespace

void RegisterPlatformStandIns(const std::shared_ptr<World>& world) {
  // The lambda is kept in the world's own class table; a shared_ptr captured there would form a
  // cycle and the world would never be destroyed.
  std::weak_ptr<World> weak = world;
  world->classes.AddStatic("com.vandel.platform.DesktopApplication", "currentApplication",
                           "()Landroid/content/Context;", [weak](Args) {
                             auto w = weak.lock();
                             if (!w) return JavaResult::Fail("no world");
                             // Held across the check and the creation, so that concurrent first
                             // calls get one context. The package name is copied into it then; a
                             // later change in the world does not reach it.
                             std::lock_guard lock(w->mutex);
                             if (!w->context)
                               w->context = std::make_shared<ContextObject>(w->packageName);
                             return JavaResult{MakeHandle(w->context), {}};
                           });
  world->classes.AddStatic(
      "android.preference.PreferenceManager", "getDefaultSharedPreferences",
      "(Landroid/content/Context;)Landroid/content/SharedPreferences;", [](Args a) {
        // The cast gives null for a target of another class, and the call then fails with the
        // exception's name as its error text.
        auto context = std::dynamic_pointer_cast<ContextObject>(TargetOf(a[0]));
        if (!context) return JavaResult::Fail("java.lang.NullPointerException");
        // With the package name com.vandel.loopstage this is the store
        // "com.vandel.loopstage_preferences", the same one getSharedPreferences gives for that
        // name.
        return JavaResult{MakeHandle(context->Named(context->PackageName() + "_preferences")), {}};
      });
}

}  // namespace sdk::java::inproc
