// This build has no JDK: the in-process back-end serves the bridge.
#include "sdk/java/inproc/inproc_java_bridge.h"
#include "sdk/java/java_bridge.h"

namespace sdk::java {

std::vector<std::string> JavaBridge::Backends() {
  return {"inproc"};
}

std::unique_ptr<IJavaBridge> JavaBridge::Make(std::string_view backend) {
  if (backend == "inproc") return MakeInProcessJavaBridge();
  return nullptr;
}

}  // namespace sdk::java
