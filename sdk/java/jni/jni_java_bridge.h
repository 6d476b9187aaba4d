// The JNI back-end of the Java bridge: an embedded JVM (started once per process, with the
// project's Java classes on its class path) reached through JNI. Threads are attached to the
// JVM on first use and detached when they end. Proxies are java.lang.reflect.Proxy objects
// whose invocation handler calls back into C++ on the calling Java thread.
#pragma once

#include <memory>

#include "sdk/java/java_bridge.h"

namespace sdk::java {

// Null (with a warning) when the JVM cannot be started or the classes are missing. The class
// path is the project's jar beside the binary (installed or built) unless
// LOOPSTAGE_JAVA_CLASSPATH says otherwise;
// LOOPSTAGE_JAVA_OPTIONS adds JVM options (space separated, e.g. -Dloopstage.orvo.fill=false).
[[nodiscard]] std::unique_ptr<IJavaBridge> MakeJniJavaBridge();

}  // namespace sdk::java
