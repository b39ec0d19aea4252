# Installation, the desktop menu entry and icon, and the Debian package.

if(WIN32)
  # Windows: the three programs side by side in one folder, as a ZIP and as an NSIS installer.
  # They carry their icons and version blocks inside; nothing else is installed.
  install(TARGETS Lumora LMRChanger LMRAgent RUNTIME DESTINATION .)
  # Beside them a short readme and the licence, which also carries the notices of the libraries
  # linked into the programs; with Windows line ends, for every text editor there.
  set(package_docs ${PROJECT_BINARY_DIR}/package-docs)
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt.in ${package_docs}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE lumora_licence)
  file(READ ${PROJECT_SOURCE_DIR}/resources/windows/ThirdPartyNotices.txt third_party_notices)
  file(CONFIGURE OUTPUT ${package_docs}/LICENSE.txt CONTENT "${lumora_licence}\n\n${third_party_notices}"
       @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${package_docs}/README.txt ${package_docs}/LICENSE.txt DESTINATION .)
  # The installer shows the licence before it installs.
  set(CPACK_RESOURCE_FILE_LICENSE ${package_docs}/LICENSE.txt)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_NAME Lumora)
  set(CPACK_PACKAGE_VENDOR Tandrel)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Automatic Wallpaper Changer")
  # CPack writes these values into a CMake script of its own and reads them back, so every
  # backslash that must reach the installer script is written twice there (four times here).
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "Tandrel\\\\Lumora")
  # The installer records its folder under Software\<vendor>\<this key>, and the uninstaller
  # deletes that key; it must never be the programs' own settings key (Software\Tandrel\Lumora).
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Lumora Installer")
  set(CPACK_PACKAGE_EXECUTABLES Lumora Lumora)
  # A 64-bit installer for 64-bit programs: it sees the real Program Files and registry, and runs
  # where only 64-bit programs can.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_DISPLAY_NAME Lumora)
  set(CPACK_NSIS_PACKAGE_NAME Lumora)
  set(CPACK_NSIS_INSTALLED_ICON_NAME Lumora.exe)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/resources/windows/Lumora.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/resources/windows/Lumora.ico)
  # The tray agent runs all session and holds LMRAgent.exe open, so before the programs are
  # replaced or removed it is asked to quit as its menu's Quit does (WM_CLOSE to its hidden dialog,
  # which takes the tray icon away), and the installer waits up to five seconds for it to end.
  # (Single quotes and doubled backslashes: CPack passes the text on through a CMake string.)
  set(close_agent [=[
  FindWindow $0 '#32770' 'LMRAgent'
  StrCmp $0 0 agent_closed
  System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
  System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2'
  SendMessage $0 16 0 0 /TIMEOUT=5000
  System::Call 'kernel32::WaitForSingleObject(p r2, i 5000)'
  System::Call 'kernel32::CloseHandle(p r2)'
  agent_closed:]=])
  set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "${close_agent}")
  # The log-on entries that Lumora writes go with the programs.
  set(remove_logon_entries [=[
  DeleteRegValue HKCU 'Software\\Microsoft\\Windows\\CurrentVersion\\Run' 'LMRChanger'
  DeleteRegValue HKCU 'Software\\Microsoft\\Windows\\CurrentVersion\\Run' 'LMRAgent']=])
  set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "${close_agent}\n${remove_logon_entries}")
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()
include(GNUInstallDirs)

set(LUMORA_ICON_SIZES 16 22 24 32 48 64 128 256)
set(LUMORA_ICON_DIR ${PROJECT_SOURCE_DIR}/resources/icons)

# The build tree mirrors the installed layout (bin/ beside share/icons/) so programs run from it
# find the application icon the same way an installed copy does.
foreach(size IN LISTS LUMORA_ICON_SIZES)
  configure_file(${LUMORA_ICON_DIR}/lumora-${size}.png
                 ${PROJECT_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/lumora.png COPYONLY)
  install(FILES ${LUMORA_ICON_DIR}/lumora-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME lumora.png)
endforeach()
install(FILES ${LUMORA_ICON_DIR}/lumora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The menu entry and what software centres list, with their translations, come from po/.
add_subdirectory(${PROJECT_SOURCE_DIR}/docs/man ${PROJECT_BINARY_DIR}/man)

# The package's documentation folder, named after the package: the copyright in the
# machine-readable format and the changelog, compressed as Debian keeps it.
find_program(LUMORA_GZIP gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog ${PROJECT_BINARY_DIR}/doc/changelog COPYONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
  COMMAND ${LUMORA_GZIP} -9nf -k changelog
  DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/doc
  COMMENT "changelog.gz"
  VERBATIM)
add_custom_target(lumora_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumora)

# The three programs stay side by side: each starts the others from its own folder.
foreach(program Lumora LMRChanger LMRAgent)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The change program that LMRChanger hands a change to; it looks for it in ../libexec/lumora.
install(TARGETS lumora-change RUNTIME DESTINATION libexec/lumora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VENDOR Tandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Automatic wallpaper changer")
# Wrapped by hand: the package tools show these lines as they are, at most 80 columns wide.
set(CPACK_PACKAGE_DESCRIPTION [=[
Lumora changes the desktop wallpaper from a list of picture folders: on
request, at log-on or at an interval of 1 to 60 minutes, in one of five
styles (Center, Tile, Stretch, Scale, Cover), with a tray icon for quick
changes.

It sets the wallpaper on GNOME (also Budgie and GNOME Flashback), KDE Plasma,
Xfce, Cinnamon, MATE, LXQt, LXDE, sway, other Wayland compositors with the
layer-shell, and any X11 window manager.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tandrel <lumora@tandrel.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tandrel.com/lumora")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Links in the about box open through xdg-open; the desktop's own tools apply the wallpaper. On a
# Wayland compositor without a wallpaper service of its own (river, labwc, Hyprland, ...) swaybg shows
# it; the desktops that have one do not need it, so it is recommended rather than required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, swaybg")
set(CPACK_STRIP_FILES ON)
include(CPack)
