// JNI back-end: the embedded JVM, handles as global references, calls by JNI descriptor, and
// proxies whose native invocation handler finds its C++ handler by id.
#include "sdk/java/jni/jni_java_bridge.h"

#include <dlfcn.h>
#include <jni.h>
#include <array>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/platform/log.h"
#include "engine/platform/utf.h"

namespace sdk::java {
namespace {

// The same version goes to GetEnv, to AttachCurrentThread and to the start of the JVM, so no
// thread asks for an interface the JVM was not started with.
constexpr jint kJniVersion = JNI_VERSION_1_8;
// Written with slashes because FindClass takes that form. The class comes from the project's jar,
// and FillCache gives up without it.
constexpr const char* kHandlerClass = "com/vandel/platform/NativeInvocationHandler";

// The JVM of this process: started once, never destroyed (a JVM cannot start twice).
JavaVM* g_vm = nullptr;
// Held for the whole of EnsureVm, so two threads asking for the first bridge cannot both start a
// JVM.
std::mutex g_vmMutex;

// Threads that C++ attached are detached when they end.
struct ThreadAttachment {
  // Set by Env alone, after its own successful attach. A thread the JVM already knew keeps false
  // here and is not detached by us.
  bool attached = false;
  ~ThreadAttachment() {
    if (attached && g_vm) g_vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment t_attachment;

// Gives the JNIEnv of the calling thread, attaching the thread when the JVM does not know it yet.
// An env is valid only on its own thread, so callers fetch it afresh for each operation and do not
// store it. Null means no started JVM, an unsupported version or a failed attach.
JNIEnv* Env() {
  if (!g_vm) return nullptr;
  JNIEnv* env = nullptr;
  const jint rc = g_vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
  if (rc == JNI_OK) return env;
  // Only a detached thread is worth attaching; any other code, such as an unsupported version,
  // would not be cured by it.
  if (rc != JNI_EDETACHED) return nullptr;
  JavaVMAttachArgs args{kJniVersion, const_cast<char*>("loopstage-native"), nullptr};
  if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
  // Writing the flag also brings this thread's t_attachment into use, so its destructor runs at
  // thread end and detaches.
  t_attachment.attached = true;
  return env;
}

// Local references made during one bridge call go when it ends.
class LocalFrame {
 public:
  // 32 is the number of local references the JVM guarantees room for, not a hard limit. A thread
  // attached from C++ does not return to Java after a call, so without a frame its local
  // references would pile up until it detaches.
  explicit LocalFrame(JNIEnv* env) : env_(env) { ok_ = env_->PushLocalFrame(32) == 0; }
  ~LocalFrame() {
    // Popped only when the push worked, otherwise a frame belonging to a caller would go instead.
    // The nullptr means no local reference is carried out: whatever must survive has been copied
    // to a C++ string or made global by then.
    if (ok_) env_->PopLocalFrame(nullptr);
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  [[nodiscard]] bool Ok() const { return ok_; }

 private:
  JNIEnv* env_;
  bool ok_ = false;
};

// Java strings are UTF-16; JNI's "UTF" calls speak modified UTF-8 (NUL as two bytes, a
// character beyond U+FFFF as two three-byte halves), which is not the UTF-8 the rest of the
// program holds. Both directions go through UTF-16 instead.
std::string ToStd(JNIEnv* env, jstring s) {
  // A null Java string and an empty one both become empty text here; callers that must tell them
  // apart test the reference first.
  if (!s) return {};
  // The length counts UTF-16 units, not characters: one character beyond U+FFFF, such as U+1F600,
  // counts as 2.
  const jsize length = env->GetStringLength(s);
  std::u16string units(static_cast<size_t>(length), u'\0');
  static_assert(sizeof(jchar) == sizeof(char16_t));
  env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(units.data()));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return {};
  }
  return engine::Utf16ToUtf8(units);
}

// Passes an explicit length, so a NUL inside the text does not cut it short. U+1F600 arrives as 4
// bytes of UTF-8 and goes to Java as 2 units. The result is a local reference that the caller's
// frame, or the return to Java, gives back.
jstring ToJava(JNIEnv* env, std::string_view text) {
  const std::u16string units = engine::Utf8ToUtf16(text);
  return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                        static_cast<jsize>(units.size()));
}

// Classes and methods used for boxing and naming, looked up once when the JVM starts.
struct Cache {
  // The classes are global references, which makes them usable from every thread and keeps them
  // loaded; a jmethodID is valid only while its class is. FillCache writes all fields before g_vm
  // is set.
  jclass objectClass, classClass, stringClass, handlerClass;
  jclass booleanClass, integerClass, longClass, floatClass, doubleClass;
  jmethodID toString, getClass, getName;
  jmethodID booleanValue, intValue, longValue, floatValue, doubleValue;
  jmethodID booleanOf, integerOf, longOf, floatOf, doubleOf;
  jmethodID newProxy;
};
Cache g_cache{};

// The text of a pending Java exception (cleared), or empty.
std::string TakeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return {};
  jthrowable t = env->ExceptionOccurred();
  // Cleared before toString is called, because JNI forbids ordinary calls while an exception is
  // pending.
  env->ExceptionClear();
  std::string text = "Java exception";
  if (t) {
    auto* s = static_cast<jstring>(env->CallObjectMethod(t, g_cache.toString));
    // toString is Java code and may throw as well. That second exception is dropped and the
    // general text above stays as the answer.
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
    } else {
      text = ToStd(env, s);
    }
    env->DeleteLocalRef(s);
    env->DeleteLocalRef(t);
  }
  return text;
}

// Proxy handlers by id; the Java side knows only the id.
class ProxyTable {
 public:
  // Ids count up from 1 and are not reused, so a late call with an old id finds nothing rather
  // than another proxy's handler. It also leaves 0 free for JniObject to mean "not a proxy".
  int64_t Add(ProxyHandler handler) {
    std::lock_guard lock(mutex_);
    const int64_t id = next_++;
    handlers_[id] = std::make_shared<ProxyHandler>(std::move(handler));
    return id;
  }
  // Removing an id that is already gone does nothing, so an explicit release and a later release0
  // for the same proxy can both come here.
  void Remove(int64_t id) {
    std::lock_guard lock(mutex_);
    handlers_.erase(id);
  }
  // Hands out shared ownership, so a handler removed while it is running lives until that call
  // ends. The lock is dropped on return, which lets the handler itself create or release proxies
  // without a deadlock.
  std::shared_ptr<ProxyHandler> Find(int64_t id) {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(id);
    return it == handlers_.end() ? nullptr : it->second;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<int64_t, std::shared_ptr<ProxyHandler>> handlers_;
  int64_t next_ = 1;
};
// Lives as long as the JVM, which is never destroyed: Java threads (the cleaner, plug-in
// workers) may still reach it while the process exits.
ProxyTable& Proxies() {
  static auto* table = new ProxyTable;
  return *table;
}

// Handle that owns one JNI global reference, taken over from the creator. A nonzero proxyId_ ties
// it to an entry of ProxyTable.
class JniObject final : public JavaObject {
 public:
  JniObject(std::string className, jobject global, int64_t proxyId = 0)
      : JavaObject(std::move(className)), ref_(global), proxyId_(proxyId) {}
  // A proxy's handler outlives this handle: the Java object may still be referenced there, and
  // its collection removes the handler.
  ~JniObject() override { Drop(false); }
  JniObject(const JniObject&) = delete;
  JniObject& operator=(const JniObject&) = delete;

  [[nodiscard]] jobject Ref() const { return Released() ? nullptr : ref_; }
  void Drop(bool releaseHandler) {
    // Both an explicit Release and the destructor arrive here. Going on without this test would
    // delete the same global reference twice.
    if (!MarkReleased()) return;
    if (proxyId_ && releaseHandler) Proxies().Remove(proxyId_);
    // The last pointer may be dropped on any C++ thread, so the env is looked up here, attaching
    // the thread if needed.
    if (JNIEnv* env = Env()) env->DeleteGlobalRef(ref_);
  }

 private:
  jobject ref_;
  int64_t proxyId_;
};

// Makes a global reference of its own and leaves the local one to the caller. A null object
// becomes a null pointer, not a handle around null.
JavaObjectPtr Wrap(JNIEnv* env, jobject local, std::string className) {
  if (!local) return nullptr;
  return std::make_shared<JniObject>(std::move(className), env->NewGlobalRef(local));
}

// Asks the object itself through getClass().getName(), which gives the dotted form, for example
// java.util.ArrayList. The local references are deleted by hand because Invoke0 reaches this in a
// loop and opens no LocalFrame.
std::string RuntimeClassName(JNIEnv* env, jobject o) {
  jobject cls = env->CallObjectMethod(o, g_cache.getClass);
  auto* name = static_cast<jstring>(env->CallObjectMethod(cls, g_cache.getName));
  std::string out = ToStd(env, name);
  env->DeleteLocalRef(name);
  env->DeleteLocalRef(cls);
  return out;
}

// Java object (a proxy argument) -> value: boxed primitives unboxed, Strings as text.
JavaValue Unbox(JNIEnv* env, jobject o) {
  if (!o) return std::monostate{};
  if (env->IsInstanceOf(o, g_cache.stringClass)) return ToStd(env, static_cast<jstring>(o));
  if (env->IsInstanceOf(o, g_cache.booleanClass))
    return env->CallBooleanMethod(o, g_cache.booleanValue) == JNI_TRUE;
  if (env->IsInstanceOf(o, g_cache.integerClass))
    return static_cast<int32_t>(env->CallIntMethod(o, g_cache.intValue));
  if (env->IsInstanceOf(o, g_cache.longClass))
    return static_cast<int64_t>(env->CallLongMethod(o, g_cache.longValue));
  if (env->IsInstanceOf(o, g_cache.floatClass)) return env->CallFloatMethod(o, g_cache.floatValue);
  if (env->IsInstanceOf(o, g_cache.doubleClass))
    return env->CallDoubleMethod(o, g_cache.doubleValue);
  // Everything not matched above becomes a handle under its runtime class. That includes the other
  // boxes: a Short arrives as an object named java.lang.Short, not as a number.
  return Wrap(env, o, RuntimeClassName(env, o));
}

// Bound to the Java method release0 by FillCache. It drops the C++ handler of a proxy that the
// Java side has finished with.
void JNICALL Release0(JNIEnv* /*unused*/, jclass /*unused*/, jlong id) {
  Proxies().Remove(id);
}

// Value -> Java object (a proxy's answer): primitives boxed.
jobject Box(JNIEnv* env, const JavaValue& v) {
  struct Visitor {
    JNIEnv* env;
    jobject operator()(std::monostate /*unused*/) const { return nullptr; }
    jobject operator()(bool b) const {
      return env->CallStaticObjectMethod(g_cache.booleanClass, g_cache.booleanOf,
                                         static_cast<jboolean>(b));
    }
    jobject operator()(int32_t i) const {
      return env->CallStaticObjectMethod(g_cache.integerClass, g_cache.integerOf, i);
    }
    jobject operator()(int64_t l) const {
      return env->CallStaticObjectMethod(g_cache.longClass, g_cache.longOf, static_cast<jlong>(l));
    }
    jobject operator()(float f) const {
      return env->CallStaticObjectMethod(g_cache.floatClass, g_cache.floatOf, f);
    }
    jobject operator()(double d) const {
      return env->CallStaticObjectMethod(g_cache.doubleClass, g_cache.doubleOf, d);
    }
    jobject operator()(const std::string& s) const { return ToJava(env, s); }
    jobject operator()(const JavaObjectPtr& o) const {
      // A handle from another back-end or a released one turns into Java null. Otherwise a new
      // local reference is returned, so the answer stays valid in Java even if the C++ handle is
      // released meanwhile.
      auto* j = dynamic_cast<JniObject*>(o.get());
      return j && j->Ref() ? env->NewLocalRef(j->Ref()) : nullptr;
    }
  };
  return std::visit(Visitor{env}, v);
}

// The native half of NativeInvocationHandler.invoke0, on the calling Java thread.
jobject JNICALL Invoke0(JNIEnv* env, jclass /*unused*/, jlong id, jstring method,
                        jobjectArray args) {
  auto handler = Proxies().Find(id);
  // The handler may have been removed by Release while Java still holds the proxy; such a call is
  // answered with null.
  if (!handler) return nullptr;
  std::vector<JavaValue> values;
  // java.lang.reflect.Proxy passes null instead of an empty array for a method without parameters.
  const jsize n = args ? env->GetArrayLength(args) : 0;
  values.reserve(static_cast<size_t>(n));
  for (jsize i = 0; i < n; ++i) {
    jobject a = env->GetObjectArrayElement(args, i);
    values.push_back(Unbox(env, a));
    // Freed on each turn, so a long argument list does not hold one local reference per element
    // until the return to Java.
    env->DeleteLocalRef(a);
  }
  const std::string name = ToStd(env, method);
  try {
    return Box(env, (*handler)(name, std::move(values)));
  } catch (...) {
    return nullptr;  // nothing may cross back into the JVM
  }
}

// Fills one jvalue for each argument, in order. A jvalue carries no type tag: the JVM reads the
// member named by the method descriptor, so the descriptor must be built from these same
// arguments. An int32_t, for example, sets j.i and has to meet an I. On false, error holds the
// reason and the call must not be made.
bool ToJValues(JNIEnv* env, std::span<const JavaValue> args, std::vector<jvalue>& out,
               std::string& error) {
  out.clear();
  for (const auto& a : args) {
    jvalue j{};
    if (const auto* b = std::get_if<bool>(&a)) {
      j.z = *b ? JNI_TRUE : JNI_FALSE;
    } else if (const auto* i = std::get_if<int32_t>(&a)) {
      j.i = *i;
    } else if (const auto* l = std::get_if<int64_t>(&a)) {
      j.j = *l;
    } else if (const auto* f = std::get_if<float>(&a)) {
      j.f = *f;
    } else if (const auto* d = std::get_if<double>(&a)) {
      j.d = *d;
    } else if (const auto* s = std::get_if<std::string>(&a)) {
      // The new string is a local reference, so the caller needs an open LocalFrame that lasts
      // until the Java call is over.
      j.l = ToJava(env, *s);
    } else if (const auto* o = std::get_if<JavaObjectPtr>(&a); o && *o) {
      auto* jo = dynamic_cast<JniObject*>(o->get());
      if (!jo || !jo->Ref()) {
        error = "argument " + (*o)->ClassName() + " is released or not a JNI handle";
        return false;
      }
      // Borrowed from the handle, not copied, so the handle must stay unreleased until the Java
      // call returns.
      j.l = jo->Ref();
    }
    out.push_back(j);
  }
  return true;
}

// Calls an instance (obj set) or static (cls set) method with the declared result type.
JavaResult Invoke(JNIEnv* env, jobject obj, jclass cls, jmethodID mid, const JavaReturn& returns,
                  const jvalue* args) {
  JavaValue value;
  jobject result = nullptr;
  // A null obj is the sign for a static call; cls is used only then.
  const bool isStatic = obj == nullptr;
  switch (returns.type) {
    case JavaType::Void:
      isStatic ? env->CallStaticVoidMethodA(cls, mid, args) : env->CallVoidMethodA(obj, mid, args);
      break;
    case JavaType::Boolean:
      value = (isStatic ? env->CallStaticBooleanMethodA(cls, mid, args)
                        : env->CallBooleanMethodA(obj, mid, args)) == JNI_TRUE;
      break;
    case JavaType::Int:
      value = static_cast<int32_t>(isStatic ? env->CallStaticIntMethodA(cls, mid, args)
                                            : env->CallIntMethodA(obj, mid, args));
      break;
    case JavaType::Long:
      value = static_cast<int64_t>(isStatic ? env->CallStaticLongMethodA(cls, mid, args)
                                            : env->CallLongMethodA(obj, mid, args));
      break;
    case JavaType::Float:
      value = isStatic ? env->CallStaticFloatMethodA(cls, mid, args)
                       : env->CallFloatMethodA(obj, mid, args);
      break;
    case JavaType::Double:
      value = isStatic ? env->CallStaticDoubleMethodA(cls, mid, args)
                       : env->CallDoubleMethodA(obj, mid, args);
      break;
    case JavaType::String:
    case JavaType::Object:
      result = isStatic ? env->CallStaticObjectMethodA(cls, mid, args)
                        : env->CallObjectMethodA(obj, mid, args);
      break;
  }
  // Checked before the result is touched: after a throw the returned value means nothing, and the
  // conversions below make JNI calls that are not allowed with an exception pending.
  if (auto e = TakeException(env); !e.empty()) return JavaResult::Fail(e);
  // A null result enters neither branch and leaves value as it was default-constructed, so a null
  // String is not turned into empty text.
  if (result && returns.type == JavaType::String) {
    value = ToStd(env, static_cast<jstring>(result));
  } else if (result) {
    // The handle gets the class name the caller declared, not the runtime class as in Unbox.
    value = Wrap(env, result, returns.className);
  }
  return {std::move(value), {}};
}

// Holds no state of its own: the JVM, the cache and the proxy table are shared by the whole
// process. Each operation that calls Java opens a LocalFrame first and turns its result into a C++
// value before the frame closes.
class JniJavaBridge final : public IJavaBridge {
 public:
  [[nodiscard]] std::string_view BackendName() const override { return "jni"; }

  JavaResult New(std::string_view className, std::span<const JavaValue> args) override {
    JNIEnv* env = Env();
    if (!env) return JavaResult::Fail("no JVM on this thread");
    LocalFrame frame(env);
    jclass cls = env->FindClass(InternalName(className).c_str());
    // TakeException also clears the failed lookup's exception, without which the next JNI call on
    // this thread would run with it pending.
    if (!cls) return JavaResult::Fail(TakeException(env));
    // JNI treats a constructor as a method named <init> that returns void, hence the Void here.
    // The descriptor must match exactly, with none of Java's widening: an int32_t argument does
    // not find a constructor that takes a long.
    const std::string sig = MethodSignature(args, {JavaType::Void});
    jmethodID ctor = env->GetMethodID(cls, "<init>", sig.c_str());
    if (!ctor) return JavaResult::Fail(TakeException(env));
    std::vector<jvalue> values;
    std::string error;
    if (!ToJValues(env, args, values, error)) return JavaResult::Fail(error);
    jobject o = env->NewObjectA(cls, ctor, values.data());
    if (auto e = TakeException(env); !e.empty()) return JavaResult::Fail(e);
    return {Wrap(env, o, std::string(className)), {}};
  }

  JavaResult Call(const JavaObjectPtr& object, std::string_view method, const JavaReturn& returns,
                  std::span<const JavaValue> args) override {
    auto* jo = dynamic_cast<JniObject*>(object.get());
    if (!jo || !jo->Ref()) return JavaResult::Fail("call on a released or foreign handle");
    JNIEnv* env = Env();
    if (!env) return JavaResult::Fail("no JVM on this thread");
    LocalFrame frame(env);
    // The lookup uses the object's runtime class, not the name stored in the handle. A proxy,
    // whose handle is named after its interface, is thus found through its real class, and
    // inherited methods are found too.
    jclass cls = env->GetObjectClass(jo->Ref());
    const std::string sig = MethodSignature(args, returns);
    jmethodID mid = env->GetMethodID(cls, std::string(method).c_str(), sig.c_str());
    if (!mid) return JavaResult::Fail(TakeException(env));
    std::vector<jvalue> values;
    std::string error;
    if (!ToJValues(env, args, values, error)) return JavaResult::Fail(error);
    return Invoke(env, jo->Ref(), cls, mid, returns, values.data());
  }

  JavaResult CallStatic(std::string_view className, std::string_view method,
                        const JavaReturn& returns, std::span<const JavaValue> args) override {
    JNIEnv* env = Env();
    if (!env) return JavaResult::Fail("no JVM on this thread");
    LocalFrame frame(env);
    // On a thread attached from C++ with no Java code beneath, FindClass uses the system class
    // loader, so the class must be in the JDK or on the class path given in EnsureVm.
    jclass cls = env->FindClass(InternalName(className).c_str());
    if (!cls) return JavaResult::Fail(TakeException(env));
    const std::string sig = MethodSignature(args, returns);
    jmethodID mid = env->GetStaticMethodID(cls, std::string(method).c_str(), sig.c_str());
    if (!mid) return JavaResult::Fail(TakeException(env));
    std::vector<jvalue> values;
    std::string error;
    if (!ToJValues(env, args, values, error)) return JavaResult::Fail(error);
    return Invoke(env, nullptr, cls, mid, returns, values.data());
  }

  JavaResult CreateProxy(std::string_view interfaceName, ProxyHandler handler) override {
    JNIEnv* env = Env();
    if (!env) return JavaResult::Fail("no JVM on this thread");
    LocalFrame frame(env);
    // Registered before the Java object exists, because newProxy is given the id and the proxy may
    // be called as soon as it is made.
    const int64_t id = Proxies().Add(std::move(handler));
    jstring name = ToJava(env, interfaceName);
    jobject proxy = env->CallStaticObjectMethod(g_cache.handlerClass, g_cache.newProxy, name,
                                                static_cast<jlong>(id));
    if (auto e = TakeException(env); !e.empty() || !proxy) {
      // Without a proxy nothing on the Java side would give this id back, so the handler is taken
      // out here.
      Proxies().Remove(id);
      return JavaResult::Fail(e.empty() ? "no proxy" : e);
    }
    return {std::make_shared<JniObject>(std::string(interfaceName), env->NewGlobalRef(proxy), id),
            {}};
  }

  // Unlike the destructor, this removes a proxy's handler at once; Java code still holding the
  // proxy gets null from then on. A handle of another back-end is ignored.
  void Release(const JavaObjectPtr& object) override {
    if (auto* jo = dynamic_cast<JniObject*>(object.get())) jo->Drop(true);
  }
};

// FindClass gives a local reference that dies when EnsureVm detaches the starting thread, so the
// cache needs a global one. Null means the class was not found.
jclass GlobalClass(JNIEnv* env, const char* name) {
  jclass local = env->FindClass(name);
  if (!local) return nullptr;
  auto* global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

bool FillCache(JNIEnv* env) {
  Cache& c = g_cache;
  c.objectClass = GlobalClass(env, "java/lang/Object");
  c.classClass = GlobalClass(env, "java/lang/Class");
  c.stringClass = GlobalClass(env, "java/lang/String");
  c.booleanClass = GlobalClass(env, "java/lang/Boolean");
  c.integerClass = GlobalClass(env, "java/lang/Integer");
  c.longClass = GlobalClass(env, "java/lang/Long");
  c.floatClass = GlobalClass(env, "java/lang/Float");
  c.doubleClass = GlobalClass(env, "java/lang/Double");
  c.handlerClass = GlobalClass(env, kHandlerClass);
  if (!c.handlerClass) return false;
  c.toString = env->GetMethodID(c.objectClass, "toString", "()Ljava/lang/String;");
  c.getClass = env->GetMethodID(c.objectClass, "getClass", "()Ljava/lang/Class;");
  c.getName = env->GetMethodID(c.classClass, "getName", "()Ljava/lang/String;");
  c.booleanValue = env->GetMethodID(c.booleanClass, "booleanValue", "()Z");
  c.intValue = env->GetMethodID(c.integerClass, "intValue", "()I");
  c.longValue = env->GetMethodID(c.longClass, "longValue", "()J");
  c.floatValue = env->GetMethodID(c.floatClass, "floatValue", "()F");
  c.doubleValue = env->GetMethodID(c.doubleClass, "doubleValue", "()D");
  c.booleanOf = env->GetStaticMethodID(c.booleanClass, "valueOf", "(Z)Ljava/lang/Boolean;");
  c.integerOf = env->GetStaticMethodID(c.integerClass, "valueOf", "(I)Ljava/lang/Integer;");
  c.longOf = env->GetStaticMethodID(c.longClass, "valueOf", "(J)Ljava/lang/Long;");
  c.floatOf = env->GetStaticMethodID(c.floatClass, "valueOf", "(F)Ljava/lang/Float;");
  c.doubleOf = env->GetStaticMethodID(c.doubleClass, "valueOf", "(D)Ljava/lang/Double;");
  c.newProxy =
      env->GetStaticMethodID(c.handlerClass, "newProxy", "(Ljava/lang/String;J)Ljava/lang/Object;");
  // Binds the two native methods by name and descriptor, so no exported Java_ symbols are needed.
  // Both must agree exactly with the declarations in the Java class, or RegisterNatives fails and
  // the bridge does not start.
  std::array<JNINativeMethod, 2> natives = {
      {{const_cast<char*>("invoke0"),
        const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
        reinterpret_cast<void*>(&Invoke0)},
       {const_cast<char*>("release0"), const_cast<char*>("(J)V"),
        reinterpret_cast<void*>(&Release0)}}};
  if (env->RegisterNatives(c.handlerClass, natives.data(), static_cast<jint>(natives.size())) != 0)
    return false;
  return c.newProxy != nullptr && !env->ExceptionCheck();
}

// The project's jar, found beside the binary as the content is: <prefix>/share/loopstage/java
// when installed, the build folder's java/ one or two levels up in the build tree.
std::string ClassPath() {
  // Used as it stands, ahead of any search; an empty variable counts as unset. EnsureVm checks the
  // whole text as one existing path, so it has to name a single jar or folder.
  if (const char* cp = std::getenv("LOOPSTAGE_JAVA_CLASSPATH"); cp && *cp) return cp;
  std::error_code ec;
  // Starts from the real location of the binary, not the working directory. For a binary in
  // /usr/bin the first candidate is /usr/bin/../share/loopstage/java, which is returned as
  // /usr/share/loopstage/java plus the jar's name.
  const std::filesystem::path bin =
      std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  for (const std::filesystem::path& dir : {bin / ".." / "share" / "loopstage" / "java",
                                           bin / ".." / "java", bin / ".." / ".." / "java"})
    if (std::filesystem::exists(dir / LOOPSTAGE_JAVA_JAR_NAME, ec))
      return (dir / LOOPSTAGE_JAVA_JAR_NAME).lexically_normal().string();
  // With no candidate found, the bare name is left, relative to the working directory; EnsureVm
  // then tests whether it exists.
  return LOOPSTAGE_JAVA_JAR_NAME;
}

// The JVM is loaded when the bridge first needs it, so the game links no Java library and
// runs where no JRE is installed. LOOPSTAGE_JVM_LIBRARY names another libjvm.
using CreateJavaVmFn = jint (*)(JavaVM**, void**, void*);
CreateJavaVmFn LoadCreateJavaVm() {
  const char* path = std::getenv("LOOPSTAGE_JVM_LIBRARY");
  if (!path || !*path) path = LOOPSTAGE_JVM_LIBRARY_BUILT;
  void* library = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
  // Second try through the system's own library search, for a machine whose JVM is not at the path
  // tried first.
  if (!library) library = dlopen("libjvm.so", RTLD_NOW | RTLD_GLOBAL);
  if (!library) {
    engine::Log::Warning("[JavaBridge] No JVM library at {}: {}", path, dlerror());
    return nullptr;
  }
  // The library stays loaded for the process: the JVM cannot be unloaded.
  return reinterpret_cast<CreateJavaVmFn>(dlsym(library, "JNI_CreateJavaVM"));
}

// Starts the JVM of this process (once); false with a warning when it cannot.
bool EnsureVm() {
  std::lock_guard lock(g_vmMutex);
  if (g_vm) return true;
  const std::string cp = ClassPath();
  if (!std::filesystem::exists(cp)) {
    engine::Log::Warning("[JavaBridge] Java classes not found at {}", cp);
    return false;
  }
  // -XX:-UsePerfData: the game's JVM leaves no performance-data file (hsperfdata) in /tmp.
  std::vector<std::string> texts = {"-Djava.class.path=" + cp, "-Xrs", "-XX:+UseSerialGC",
                                    "-XX:TieredStopAtLevel=1", "-XX:-UsePerfData"};
  // Split at white space with no quoting, so "-Xmx256m -Da=b" gives two options and a value cannot
  // contain a space. They come after the built-in ones, so a repeated flag takes the value given
  // here.
  if (const char* extra = std::getenv("LOOPSTAGE_JAVA_OPTIONS")) {
    std::istringstream in(extra);
    for (std::string word; in >> word;) texts.push_back(word);
  }
  std::vector<JavaVMOption> options;
  // Each option points into the buffer of its string, so texts must not change after this loop and
  // must live until the JVM has been created.
  for (auto& t : texts) options.push_back({t.data(), nullptr});
  // JNI_FALSE makes the JVM refuse options it does not recognize, so a misspelt one stops the
  // start instead of being skipped.
  JavaVMInitArgs args{kJniVersion, static_cast<jint>(options.size()), options.data(), JNI_FALSE};
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  const CreateJavaVmFn create = LoadCreateJavaVm();
  if (!create) return false;
  if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    engine::Log::Warning("[JavaBridge] The JVM did not start");
    return false;
  }
  if (!FillCache(env)) {
    TakeException(env);
    engine::Log::Warning("[JavaBridge] The bridge's Java classes are missing from {}", cp);
    vm->DetachCurrentThread();
    return false;
  }
  // Set only now that the cache is full. Until then Env returns null, so no bridge call can run
  // with missing classes or method ids.
  g_vm = vm;
  // The starting thread may be a helper that ends soon; every thread attaches on first use.
  vm->DetachCurrentThread();
  return true;
}

}  // namespace

std::unique_ptr<IJavaBridge> MakeJniJavaBridge() {
  if (!EnsureVm()) return nullptr;
  return std::make_unique<JniJavaBridge>();
}

}  // namespace sdk::java
