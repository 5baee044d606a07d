# The Debian package, made by CPack from the install rules (cmake/Install.cmake):
# scripts/package.sh runs it. Dependencies come from the binaries
# (dpkg-shlibdeps); the package ships no maintainer script, so installing,
# removing or purging it never touches a practice's installation or data.
find_program(DPKG_PROGRAM dpkg)
if(DPKG_PROGRAM)
  execute_process(COMMAND ${DPKG_PROGRAM} --print-architecture
    OUTPUT_VARIABLE KURANDIS_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  set(KURANDIS_DEB_ARCH amd64)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kurandis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "Kurandis <kurandis@example.org>")
set(CPACK_PACKAGE_VENDOR "Kurandis")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://example.org/kurandis")

set(CPACK_DEBIAN_FILE_NAME kurandis_${PROJECT_VERSION}_${KURANDIS_DEB_ARCH}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KURANDIS_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plugins, so dpkg-shlibdeps cannot see them: the SQLite driver of
# Qt SQL, and the Polish texts of Qt's own dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n")
# The synopsis, and the description in English and in Polish (control files
# are UTF-8); CPack puts the synopsis first.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "patient records for a physician's private practice")
file(READ ${CMAKE_CURRENT_LIST_DIR}/description.txt CPACK_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)

include(CPack)
