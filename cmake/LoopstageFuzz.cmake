# Fuzz targets. Each fuzz/targets/<name>.cpp defines LLVMFuzzerTestOneInput for one parser of
# outside data, with its seed corpus in fuzz/corpus/<name>/. With LOOPSTAGE_FUZZ (the `fuzz`
# preset, clang) every library is built with coverage instrumentation and fuzz/ links each
# target against libFuzzer; in every build tests/fuzz replays the corpora as ordinary tests.
set(LOOPSTAGE_FUZZ_DIR ${PROJECT_SOURCE_DIR}/fuzz)
file(GLOB LOOPSTAGE_FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS ${LOOPSTAGE_FUZZ_DIR}/targets/*.cpp)

if(LOOPSTAGE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LOOPSTAGE_FUZZ needs clang and libFuzzer: use the `fuzz` preset")
  endif()
  # clang 14's function-type check cannot place its prologue data next to coverage-instrumented
  # inline functions ("Cannot represent a difference across sections"); the rest of UBSan stays.
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()

# loopstage_fuzz_target(<exe> <source> [extra sources...]): one fuzz target's code linked with
# every layer, as the fuzzer or as the replay test builds it.
function(loopstage_fuzz_executable exe source)
  add_executable(${exe} ${source} ${ARGN})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE game adkit nativeads base sdk engine loopstage_warnings)
  target_compile_definitions(${exe} PRIVATE LOOPSTAGE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
