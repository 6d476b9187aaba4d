/*
 * Looks up the running engine, names types, writes the log lines and creates the temporary object
 * for the singleton templates, which keeps these engine calls out of their header.
 */
#include "base/pattern/singleton_support.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace singleton_support {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // When demangling fails, the raw type name is used. The text is copied here because the buffer
  // is freed next.
  std::string name = status == 0 && demangled ? demangled : type.name();
  // __cxa_demangle allocates with malloc, so the caller must free the result; freeing null is
  // harmless.
  std::free(demangled);
  return name;
}

engine::Engine* RunningEngine() {
  engine::Engine* current = engine::Engine::Current();
  return current && !current->IsQuitting() ? current : nullptr;
}

void LogNoInstance(const std::string& typeName) {
  engine::Log::Warning("No instance of " + typeName + ", a temporary one is created.");
}

void LogDuplicate(const std::string& typeName) {
  engine::Log::Error("Another instance of " + typeName + " is already exist! Destroying self...");
}

engine::SceneObject& CreateTempObject(engine::Engine& engine, const std::string& typeName) {
  return engine.GetScene().CreateObject("Temp Instance of " + typeName);
}

}  // namespace singleton_support
