// Everything the in-process stand-ins share, as the JVM's static fields do for the Java ones:
// the classes, the worker thread, the plug-in's settings and overlays, the application
// context. Owned by the in-process bridge; stand-in objects keep a weak reference. Guarded by
// its mutex.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/java/inproc/inproc_object.h"
#include "sdk/java/inproc/standin_worker.h"

namespace sdk::java::inproc {

// The plug-in stand-in's behaviour; defaults from LOOPSTAGE_JAVA_OPTIONS' -D settings, as
// the JVM reads them from its system properties.
struct OrvoSettings {
  bool fill = true;
  int64_t latencyMillis = 0;
  int32_t errorCode = 3;
  std::string errorMessage = "No fill.";
  bool errorUnreadable = false;
  bool paidOnImpression = false;
  int64_t paidMicros = 1500;
  std::string paidCurrency = "USD";
  int32_t paidPrecision = 3;
  std::string paidSourceJson;
  // A misbehaving plug-in: the close of a closed overlay reported twice, this much later, or
  // not at all.
  bool closeTwice = false;
  int64_t closeLateMillis = 0;
  bool closeMissing = false;

  static OrvoSettings FromOptions();
};

struct World {
  std::mutex mutex;
  ClassTable classes;
  StandInWorker worker;
  OrvoSettings settings = OrvoSettings::FromOptions();
  std::vector<std::shared_ptr<InProcessObject>> overlays;
  std::shared_ptr<InProcessObject> context;
  std::string packageName = "com.vandel.loopstage";
};

// Fill the class table.
void RegisterOrvoStandIns(const std::shared_ptr<World>& world);
void RegisterPlatformStandIns(const std::shared_ptr<World>& world);

}  // namespace sdk::java::inproc
