# The desktop files beyond the editor's own (thumbnailer, AppStream metadata) and the Debian
# package that `make package` builds with CPack: every program, the desktop integration, and a
# Korvane.conf that points "保存并安装" at the packaged KorvaneConfig.
include(GNUInstallDirs)

install(FILES ${CMAKE_SOURCE_DIR}/assets/korvane-skin.thumbnailer
  DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${CMAKE_SOURCE_DIR}/assets/org.korvane.SkinEditor.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

if(NOT TARGET korvane-skin-editor OR NOT TARGET KorvaneConfig)
  return()
endif()

set(KV_PACKAGE_NAME korvane-skin-editor)
set(KV_PACKAGE_PREFIX /usr)
set(KV_PACKAGE_RELEASE 1)
set(KV_PACKAGE_VERSION ${PROJECT_VERSION}-${KV_PACKAGE_RELEASE})
set(KV_PACKAGE_DOC ${CMAKE_INSTALL_DATADIR}/doc/${KV_PACKAGE_NAME})
set(debian ${CMAKE_BINARY_DIR}/debian)

# KorvaneConfig lives in <InstallDir>/<version>/, the folder its target is built into.
get_target_property(config_dir KorvaneConfig RUNTIME_OUTPUT_DIRECTORY)
get_filename_component(KV_INPUT_METHOD_VERSION ${config_dir} NAME)
set(KV_PACKAGE_INSTALL_DIR ${KV_PACKAGE_PREFIX}/${CMAKE_INSTALL_LIBDIR}/korvane)
configure_file(${CMAKE_SOURCE_DIR}/assets/debian/Korvane.conf.in ${debian}/Korvane.conf @ONLY)

# Debian wants its changelog and copyright in the package's doc folder, the changelog
# compressed without a time stamp so the package is reproducible.
string(TIMESTAMP KV_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/assets/debian/changelog.in ${debian}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${debian}/changelog.Debian.gz
  COMMAND gzip -9nfk ${debian}/changelog.Debian
  DEPENDS ${debian}/changelog.Debian)
add_custom_target(debian-changelog ALL DEPENDS ${debian}/changelog.Debian.gz)

# Only the package brings these: `make install` must not write /etc or doc files of a package.
install(FILES ${debian}/Korvane.conf DESTINATION /etc/xdg/Korvane
  COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${debian}/changelog.Debian.gz ${CMAKE_SOURCE_DIR}/assets/debian/copyright
  DESTINATION ${KV_PACKAGE_DOC} COMPONENT deb EXCLUDE_FROM_ALL)
file(WRITE ${debian}/conffiles "/etc/xdg/Korvane/Korvane.conf\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KV_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Korvane <skin-editor@korvane.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skin editor for the Korvane input method")
set(CPACK_PACKAGING_INSTALL_PREFIX ${KV_PACKAGE_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
# Everything a plain install gives, plus the package's own component.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KV_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.korvane.example.com/)
# The summary above is the synopsis; CPack indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Skin authors design how the input method's floating windows look: the input
window with its composition and candidates, and the status bar, with a live
preview drawn by the input method's own skin engine. The package holds the
editor, the command line tool korvane-skin (drawing, thumbnails, fcitx5 theme
export) and KorvaneConfig, which installs a skin for the input method.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The previews show Chinese text, and the editor's dialogs use Qt's Chinese translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${debian}/conffiles
  ${CMAKE_SOURCE_DIR}/assets/debian/postinst
  ${CMAKE_SOURCE_DIR}/assets/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
