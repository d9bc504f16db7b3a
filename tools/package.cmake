# Installing, as a distribution packages the game. With GNUInstallDirs' layout (or Debian's games
# layout, -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games):
#   BINDIR/tavernola                     the program
#   DATADIR/tavernola/                   its data: content/, and with the art art/, sfx/, fonts/
#                                        (the font's licence beside it), icon.png (the window's)
#   DATAROOTDIR/applications/ID.desktop  the menu entry (window builds only)
#   DATAROOTDIR/metainfo/ID.metainfo.xml the AppStream description (window builds only)
#   DATAROOTDIR/icons/hicolor/*/apps/    the icon at 16 to 512 pixels and as SVG
#   MANDIR/man6/tavernola.6              the manual page
#   DOCDIR/                              LICENSE, README.md, CHANGELOG.md
# The program finds DATADIR/tavernola relative to its own folder (TAVERNOLA_DATA_FROM_BIN), so
# the tree can move and DESTDIR works. `cmake --build BUILD --target uninstall` removes what the
# last install wrote (BUILD/install_manifest.txt), with the same DESTDIR.

set(TAVERNOLA_APP_ID org.tavernola.Tavernola)
set(PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGE_OUT ${CMAKE_BINARY_DIR}/packaging)
set(TAVERNOLA_ICON_SIZES 16 22 24 32 48 64 128 256 512)

install(TARGETS tavernola RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavernola/content)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(${PACKAGING}/tavernola.6 ${PACKAGE_OUT}/tavernola.6 @ONLY)
install(FILES ${PACKAGE_OUT}/tavernola.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
configure_file(${PACKAGING}/${TAVERNOLA_APP_ID}.metainfo.xml.in ${PACKAGE_OUT}/${TAVERNOLA_APP_ID}.metainfo.xml @ONLY)

if(TAVERNOLA_WINDOW)
  # A menu entry only for a program that opens a window.
  install(FILES ${PACKAGING}/${TAVERNOLA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${PACKAGE_OUT}/${TAVERNOLA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
endif()

if(TAVERNOLA_ASSETS)
  install(DIRECTORY ${TAVERNOLA_DATA_DIR}/art ${TAVERNOLA_DATA_DIR}/sfx ${TAVERNOLA_DATA_DIR}/fonts
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tavernola)
  # The icon, rendered from assets/art/icon.svg: PNGs at the hicolor sizes, the SVG flattened
  # into one file (its shared parts drawn in), and the window's own copy. The web page's
  # manifest takes its icons from here too (build/release/icons).
  set(ICON_SRC ${CMAKE_SOURCE_DIR}/assets/art/icon.svg)
  set(ICON_DIR ${CMAKE_BINARY_DIR}/icons)
  set(ICON_OUTPUTS)
  foreach(size ${TAVERNOLA_ICON_SIZES})
    set(out ${ICON_DIR}/hicolor/${size}x${size}/apps/${TAVERNOLA_APP_ID}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_DIR}/hicolor/${size}x${size}/apps
      COMMAND ${TAVERNOLA_RSVG} --format=png --width=${size} --height=${size} --output=${out} ${ICON_SRC}
      DEPENDS ${ICON_SRC} ${ART_PARTS} VERBATIM)
    list(APPEND ICON_OUTPUTS ${out})
  endforeach()
  set(ICON_SVG ${ICON_DIR}/hicolor/scalable/apps/${TAVERNOLA_APP_ID}.svg)
  add_custom_command(OUTPUT ${ICON_SVG}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_DIR}/hicolor/scalable/apps
    COMMAND ${TAVERNOLA_RSVG} --format=svg --output=${ICON_SVG} ${ICON_SRC}
    DEPENDS ${ICON_SRC} ${ART_PARTS} VERBATIM)
  list(APPEND ICON_OUTPUTS ${ICON_SVG})
  add_custom_target(icon ALL DEPENDS ${ICON_OUTPUTS})
  install(DIRECTORY ${ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
  install(FILES ${ICON_DIR}/hicolor/128x128/apps/${TAVERNOLA_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tavernola RENAME icon.png)
endif()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
    -DDATA=${CMAKE_INSTALL_DATADIR}/tavernola -DDOC=${CMAKE_INSTALL_DOCDIR}
    -P ${CMAKE_SOURCE_DIR}/tools/uninstall.cmake
  COMMENT "Removing what the last install wrote" VERBATIM)

if(TAVERNOLA_TESTS)
  # The menu entry and the AppStream file as the distributions' own validators see them.
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(APPSTREAMCLI appstreamcli)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME package.desktop_file_validates
      COMMAND ${DESKTOP_FILE_VALIDATE} ${PACKAGING}/${TAVERNOLA_APP_ID}.desktop)
  else()
    message(WARNING "Tavernola: this build leaves out the menu entry's check: missing desktop-file-validate (Debian package desktop-file-utils)")
  endif()
  if(APPSTREAMCLI)
    add_test(NAME package.metainfo_validates
      COMMAND ${APPSTREAMCLI} validate --no-net --explain ${PACKAGE_OUT}/${TAVERNOLA_APP_ID}.metainfo.xml)
  else()
    message(WARNING "Tavernola: this build leaves out the AppStream file's check: missing appstreamcli (Debian package appstream)")
  endif()
  find_program(GROFF groff)
  if(GROFF)
    # The manual page renders without a warning (groff prints them on stderr; any fails the test).
    add_test(NAME package.man_page_renders
      COMMAND sh -c "out=$(LC_ALL=C.UTF-8 '${GROFF}' -man -ww -z '${PACKAGE_OUT}/tavernola.6' 2>&1) && test -z \"$out\" || { echo \"$out\"; exit 1; }")
  endif()
  # Installed with Debian's games layout into a temporary prefix and run from elsewhere, the
  # source and build folders hidden: tools/install-test.sh.
  if(TAVERNOLA_ASSETS)
    add_test(NAME package.installed_game_runs_without_the_source_tree
      COMMAND ${CMAKE_SOURCE_DIR}/tools/install-test.sh ${CMAKE_SOURCE_DIR})
    set_tests_properties(package.installed_game_runs_without_the_source_tree PROPERTIES TIMEOUT 900 LABELS package)
  endif()
endif()
