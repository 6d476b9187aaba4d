// This build holds the JDK: the JNI back-end is the default, the in-process one the fallback.
#include "sdk/java/inproc/inproc_java_bridge.h"
#include "sdk/java/java_bridge.h"
#include "sdk/java/jni/jni_java_bridge.h"

namespace sdk::java {

std::vector<std::string> JavaBridge::Backends() {
  return {"jni", "inproc"};
}

std::unique_ptr<IJavaBridge> JavaBridge::Make(std::string_view backend) {
  if (backend == "jni") return MakeJniJavaBridge();
  if (backend == "inproc") return MakeInProcessJavaBridge();
  return nullptr;
}

}  // namespace sdk::java
