// Non-template pieces shared by the singleton bases: type names, the running check and the
// log lines they write. Main thread.
#pragma once

#include <string>
#include <typeinfo>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace singleton_support {

// The demangled C++ name of a type (what Component::TypeName answers by default).
[[nodiscard]] std::string FullTypeName(const std::type_info& type);

// The engine a lookup may search and create in: the current one while it is not quitting.
[[nodiscard]] engine::Engine* RunningEngine();

void LogNoInstance(const std::string& typeName);
void LogDuplicate(const std::string& typeName);

// A new root object named "Temp Instance of " + the type name, in the engine's scene.
[[nodiscard]] engine::SceneObject& CreateTempObject(engine::Engine& engine,
                                                    const std::string& typeName);

}  // namespace singleton_support
