# Installing and packaging: `cmake --install` lays out a prefix (the binary, the generated
# content, a desktop entry and an icon) and `cpack` turns the same layout into a .deb whose
# dependencies dpkg-shlibdeps reads off the binary's linked libraries. The binary finds its
# content at ../share/loopstage/content relative to itself.
include(GNUInstallDirs)
set(LOOPSTAGE_SUMMARY "music-mixing game: drag singers onto a stage")

set(LOOPSTAGE_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/loopstage/content)
target_compile_definitions(loopstage PRIVATE LOOPSTAGE_VERSION="${PROJECT_VERSION}")

# Debian keeps games in /usr/games; the binary finds its content at ../share/loopstage/content.
install(TARGETS loopstage RUNTIME DESTINATION games COMPONENT game)
install(DIRECTORY ${LOOPSTAGE_CONTENT_DIR}/ DESTINATION ${LOOPSTAGE_INSTALL_CONTENT_DIR}
        COMPONENT game PATTERN appicon EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/loopstage.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.loopstage.Loopstage.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
# The icon is the first figure's portrait, which the content generator draws at each size.
install(DIRECTORY ${LOOPSTAGE_CONTENT_DIR}/appicon/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)

# The Java bridge's classes, where the JNI back-end looks for them beside the binary.
if(TARGET loopstage_java)
  get_target_property(loopstage_java_jar loopstage_java JAR_FILE)
  install(FILES ${loopstage_java_jar} DESTINATION ${CMAKE_INSTALL_DATADIR}/loopstage/java
          COMPONENT game)
endif()

# The manual page is the --help of the built binary (help2man; run with a home of "~", so the
# folders it lists read as any player's rather than the builder's), and the documents Debian wants
# beside every package; all compressed as Debian does (gzip -9n: no name, no time stamp).
set(loopstage_docs ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(
  OUTPUT ${loopstage_docs}/loopstage.6.gz ${loopstage_docs}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${loopstage_docs}
  COMMAND ${CMAKE_COMMAND} -E env HOME=~ --unset=XDG_DATA_HOME --unset=XDG_CACHE_HOME
          --unset=XDG_STATE_HOME --unset=XDG_CONFIG_HOME --unset=XDG_PICTURES_DIR
          --unset=XDG_MUSIC_DIR --unset=LOOPSTAGE_DATA_DIR
          help2man --no-info --section=6 --source=Loopstage --version-string=${PROJECT_VERSION}
          --name=${LOOPSTAGE_SUMMARY} --output=${loopstage_docs}/loopstage.6 $<TARGET_FILE:loopstage>
  COMMAND gzip -9nf ${loopstage_docs}/loopstage.6
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${loopstage_docs}/changelog.gz
  DEPENDS loopstage ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Writing the manual page and the packaged changelog"
  VERBATIM)
add_custom_target(packaging-docs ALL DEPENDS ${loopstage_docs}/loopstage.6.gz
                                           ${loopstage_docs}/changelog.gz)
install(FILES ${loopstage_docs}/loopstage.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT game)
install(FILES ${loopstage_docs}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/loopstage COMPONENT game)

set(CPACK_PACKAGE_NAME loopstage)
set(CPACK_PACKAGE_VENDOR "Loopstage")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${LOOPSTAGE_SUMMARY})
# The long description below the summary; CPack indents it and marks the blank line as dpkg
# wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pick a theme, drag characters from the bar onto the stage, and each one adds
a looping part that joins exactly on the beat. Mute, solo and remove shape the
mix; the battle theme pits the two sides of the stage against each other.
Locked characters are earned through test adverts, an unlock popup and a daily
check-in.

The whole game plays with the keyboard alone, records the mix as WAV and OGG
into the music folder, and without a display plays a scripted demo.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://loopstage.invalid/")
set(CPACK_PACKAGE_CONTACT "Loopstage developers <dev@loopstage.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the game opens at run time, out of dpkg-shlibdeps' sight: the labels' font and, when
# aubio is opened on demand (engine/CMakeLists.txt), aubio. The fallback font draws CJK text.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
if(LOOPSTAGE_AUBIO_ON_DEMAND)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libaubio5")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-droid-fallback")
set(CPACK_STRIP_FILES ON)
include(CPack)

# The install check (tests/install/install_check.cmake): builds the .deb, installs it into a
# scratch root and plays a headless run from there. It takes tens of seconds (the content is
# ~100 MB); it is the `package-check` target and the ctest entry install.PrefixAndPackage
# (label `install`), which LOOPSTAGE_CHECK_PACKAGE=OFF leaves out (the sanitizer presets do:
# their binaries are not what a package ships).
option(LOOPSTAGE_CHECK_PACKAGE "Register the install and packaging check with ctest" ON)
set(loopstage_install_check
    ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DWORK_DIR=${CMAKE_BINARY_DIR}/test-artifacts/install -DVERSION=${PROJECT_VERSION}
    -P ${PROJECT_SOURCE_DIR}/tests/install/install_check.cmake)
add_custom_target(package-check COMMAND ${loopstage_install_check}
                  DEPENDS loopstage content packaging-docs
                  USES_TERMINAL COMMENT "Packaging, installing and running the installed game")
if(LOOPSTAGE_BUILD_TESTS AND LOOPSTAGE_CHECK_PACKAGE)
  add_test(NAME install.PrefixAndPackage COMMAND ${loopstage_install_check})
  set_tests_properties(install.PrefixAndPackage PROPERTIES LABELS install TIMEOUT 600)
endif()
