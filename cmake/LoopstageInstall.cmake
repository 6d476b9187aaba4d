# Installing and packaging: `cmake --install` lays out a prefix (the binary, the generated
# content, a desktop entry and an icon) and `cpack` turns the same layout into a .deb whose
# dependencies dpkg-shlibdeps reads off the binary's linked libraries. The binary finds its
# content at ../share/loopstage/content relative to itself.
include(GNUInstallDirs)

set(LOOPSTAGE_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/loopstage/content)
target_compile_definitions(loopstage PRIVATE LOOPSTAGE_VERSION="${PROJECT_VERSION}")

install(TARGETS loopstage RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${LOOPSTAGE_CONTENT_DIR}/ DESTINATION ${LOOPSTAGE_INSTALL_CONTENT_DIR}
        COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/loopstage.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
# The icon is the first figure's generated portrait.
install(FILES ${LOOPSTAGE_CONTENT_DIR}/icons/Thumpo/Icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME loopstage.png
        COMPONENT game)

set(CPACK_PACKAGE_NAME loopstage)
set(CPACK_PACKAGE_VENDOR "Loopstage")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A music-mixing game: drag singers onto a stage")
set(CPACK_PACKAGE_CONTACT "Loopstage developers <dev@loopstage.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(LOOPSTAGE_AUBIO_ON_DEMAND)
  # aubio is opened at run time (engine/CMakeLists.txt), out of dpkg-shlibdeps' sight.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libaubio5")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)

# The install check: installs into a scratch prefix, builds the .deb, lists it and runs the
# installed binary headless. It takes tens of seconds (the content is ~100 MB), so it is the
# `package-check` target rather than part of every test run; LOOPSTAGE_TEST_INSTALL=ON also
# makes it the ctest entry install.PrefixAndPackage (label `install`).
option(LOOPSTAGE_TEST_INSTALL "Register the install and packaging check with ctest" OFF)
set(loopstage_install_check
    ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
    -DWORK_DIR=${CMAKE_BINARY_DIR}/test-artifacts/install -DVERSION=${PROJECT_VERSION}
    -P ${PROJECT_SOURCE_DIR}/tests/install/install_check.cmake)
add_custom_target(package-check COMMAND ${loopstage_install_check} DEPENDS loopstage content
                  USES_TERMINAL COMMENT "Installing, packaging and running the installed game")
if(LOOPSTAGE_BUILD_TESTS AND LOOPSTAGE_TEST_INSTALL)
  add_test(NAME install.PrefixAndPackage COMMAND ${loopstage_install_check})
  set_tests_properties(install.PrefixAndPackage PROPERTIES LABELS install TIMEOUT 600)
endif()
