// The in-process back-end of the Java bridge: the same contract served by C++ stand-ins of the
// project's Java classes (the native-overlay plug-in, the application context and its
// preferences), for builds without a JDK. Like the JVM, the stand-ins report on their own
// worker thread.
#pragma once

#include <memory>

#include "sdk/java/java_bridge.h"

namespace sdk::java {

[[nodiscard]] std::unique_ptr<IJavaBridge> MakeInProcessJavaBridge();

}  // namespace sdk::java
