# What `cmake --install` puts under the prefix, and the Debian package made
# from it (scripts/package.sh runs cpack). Under the prefix go only the
# program and what every installation is made from; a practice's own files and
# data live in the directories kurandis-install creates, never here.
#
# A new command is one more name in KURANDIS_COMMANDS, with its man pages in
# packaging/man/<name>.1 (English) and packaging/man/pl/<name>.1 (Polish).
set(KURANDIS_COMMANDS kurandis kurandis-install kurandis-backup kurandis-restore kurandis-migrate kurandis-history)

# Fixed, not GNUInstallDirs: the installer finds its files as ../share/kurandis
# from its own directory (Installer::defaultDataFolder).
set(KURANDIS_BIN_DESTINATION bin)
set(KURANDIS_DATA_DESTINATION share/kurandis)
set(KURANDIS_DOC_DESTINATION share/doc/kurandis)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(KURANDIS_APP_ID pl.kurandis.Kurandis)

install(TARGETS ${KURANDIS_COMMANDS} RUNTIME DESTINATION ${KURANDIS_BIN_DESTINATION})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/installation/ DESTINATION ${KURANDIS_DATA_DESTINATION})

install(FILES ${packaging}/${KURANDIS_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${packaging}/icons/kurandis.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${packaging}/icons/${size}/kurandis.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Man pages and the changelog go compressed, as Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed ${CMAKE_BINARY_DIR}/packaging)
set(compressed_files)
foreach(command ${KURANDIS_COMMANDS})
  foreach(language "" pl)
    set(page ${packaging}/man/${language}/${command}.1)
    set(gzipped ${compressed}/man/${language}/${command}.1.gz)
    if(NOT EXISTS ${page})
      message(FATAL_ERROR "The command ${command} has no man page: write packaging/man/${language}/${command}.1")
    endif()
    add_custom_command(OUTPUT ${gzipped}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}/man/${language}
      COMMAND ${GZIP_PROGRAM} -9nc ${page} > ${gzipped}
      DEPENDS ${page}
      VERBATIM)
    list(APPEND compressed_files ${gzipped})
    install(FILES ${gzipped} DESTINATION share/man/${language}/man1)
  endforeach()
endforeach()

# The changelog's one entry and the metainfo's release are this version, dated
# as the commit when built from a checkout, so that two builds of one commit
# give the same files.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP KURANDIS_RELEASE_DATE "%Y-%m-%d" UTC)
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%aD%n%as
    OUTPUT_VARIABLE commit_dates OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND commit_dates)
    string(REPLACE "\n" ";" commit_dates "${commit_dates}")
    list(GET commit_dates 0 changelog_date)
    list(GET commit_dates 1 KURANDIS_RELEASE_DATE)
  endif()
endif()
configure_file(${packaging}/changelog.in ${compressed}/changelog @ONLY)
# The metainfo names this version as its release (.ci/run validates it).
set(KURANDIS_METAINFO ${compressed}/${KURANDIS_APP_ID}.metainfo.xml)
configure_file(${packaging}/${KURANDIS_APP_ID}.metainfo.xml.in ${KURANDIS_METAINFO} @ONLY)
install(FILES ${KURANDIS_METAINFO} DESTINATION share/metainfo)
add_custom_command(OUTPUT ${compressed}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${compressed}/changelog > ${compressed}/changelog.gz
  DEPENDS ${compressed}/changelog
  VERBATIM)
list(APPEND compressed_files ${compressed}/changelog.gz)
add_custom_target(kurandis_compressed_docs ALL DEPENDS ${compressed_files})
install(FILES ${compressed}/changelog.gz ${packaging}/copyright DESTINATION ${KURANDIS_DOC_DESTINATION})

# Everything the install rules take, for a build that makes only the package.
add_custom_target(kurandis_package_contents)
add_dependencies(kurandis_package_contents ${KURANDIS_COMMANDS} kurandis_compressed_docs)

include(${packaging}/Package.cmake)
