# Generated content: tools/contentgen turns content/*.json into loops, figures, icons and
# backgrounds under ${LOOPSTAGE_CONTENT_DIR}. It runs again whenever the JSON or the generator
# changes; nothing it writes is committed.
set(LOOPSTAGE_CONTENT_SOURCE_DIR ${PROJECT_SOURCE_DIR}/content)
set(LOOPSTAGE_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
file(GLOB loopstage_content_inputs CONFIGURE_DEPENDS ${LOOPSTAGE_CONTENT_SOURCE_DIR}/*.json)

add_custom_command(
  OUTPUT ${LOOPSTAGE_CONTENT_DIR}/manifest.json
  COMMAND contentgen --content ${LOOPSTAGE_CONTENT_SOURCE_DIR} --out ${LOOPSTAGE_CONTENT_DIR}
          --threads 2
  DEPENDS contentgen ${loopstage_content_inputs}
  COMMENT "Generating content into ${LOOPSTAGE_CONTENT_DIR}"
  VERBATIM)
add_custom_target(content ALL DEPENDS ${LOOPSTAGE_CONTENT_DIR}/manifest.json)

# The content tests run the generator themselves and read its WAV files; the test suites are
# declared after this file, so the wiring waits for the end of the configure step.
function(loopstage_content_wire_tests)
  if(TARGET game_tests)
    target_link_libraries(game_tests PRIVATE PkgConfig::SNDFILE)
    target_compile_definitions(game_tests PRIVATE
      LOOPSTAGE_CONTENTGEN="$<TARGET_FILE:contentgen>"
      LOOPSTAGE_CONTENT_DIR="${LOOPSTAGE_CONTENT_DIR}")
    add_dependencies(game_tests content)
  endif()
  # The whole-game scenarios draw the screens with the generated art.
  if(TARGET scenario_tests)
    target_link_libraries(scenario_tests PRIVATE PkgConfig::SNDFILE)
    target_compile_definitions(scenario_tests PRIVATE
      LOOPSTAGE_CONTENT_DIR="${LOOPSTAGE_CONTENT_DIR}")
    add_dependencies(scenario_tests content)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL loopstage_content_wire_tests)
