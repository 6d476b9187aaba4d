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
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)

# The install check: installs into a scratch prefix, builds the .deb, lists it and runs the
# installed binary headless. Label `install`; `make package-check` runs it alone.
if(LOOPSTAGE_BUILD_TESTS)
  add_test(NAME install.PrefixAndPackage
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DWORK_DIR=${CMAKE_BINARY_DIR}/test-artifacts/install
                   -DVERSION=${PROJECT_VERSION}
                   -P ${PROJECT_SOURCE_DIR}/tests/install/install_check.cmake)
  set_tests_properties(install.PrefixAndPackage PROPERTIES LABELS install TIMEOUT 600
                       RUN_SERIAL ON)
  add_custom_target(package-check
    COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${CMAKE_BINARY_DIR} -L install --output-on-failure
    DEPENDS loopstage content USES_TERMINAL)
endif()
