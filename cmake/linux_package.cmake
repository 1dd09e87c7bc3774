# What the Linux program installs beside itself, and the Debian package CPack makes of it
# (scripts/package.sh): the desktop entry and AppStream metainfo under one reverse-DNS id, the
# icon theme's sizes made from the one source image, the manual pages, the copyright and the
# changelog. The version in each is the CMake project's.
set(FENDREL_APP_ID org.fendrel.Fendrel)
set(FENDREL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(generated ${PROJECT_BINARY_DIR}/linux)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(GZIP gzip REQUIRED)

# Every date the package holds is the commit's: SOURCE_DATE_EPOCH when it is set (string(TIMESTAMP)
# reads it), otherwise the last commit's time, so that one commit always gives one package.
# Outside a git checkout (a source tarball) the sources' own time stands in for it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE no_commit ERROR_QUIET)
  if(no_commit OR commit_time STREQUAL "")
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt commit_time "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
endif()
string(TIMESTAMP FENDREL_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP FENDREL_RELEASE_STAMP "%a, %d %b %Y %H:%M:%S +0000" UTC)

configure_file(resources/linux/${FENDREL_APP_ID}.metainfo.xml.in
               ${generated}/${FENDREL_APP_ID}.metainfo.xml @ONLY)
configure_file(resources/debian/changelog.in ${generated}/changelog @ONLY)
configure_file(resources/man/fendrel.1.in ${generated}/fendrel.1 @ONLY)
# fendrel-list's OPTIONS section is made from the option table once the table is built.
configure_file(resources/man/fendrel-list.1.in ${generated}/fendrel-list.1.in @ONLY)
add_custom_command(OUTPUT ${generated}/fendrel-list.1
                   COMMAND make_manual_options ${generated}/fendrel-list.1.in
                           ${generated}/fendrel-list.1
                   DEPENDS make_manual_options ${generated}/fendrel-list.1.in VERBATIM)

# gzip -n: no name or time stamp inside, so the same sources give the same package.
set(compressed)
foreach(name fendrel.1 fendrel-list.1 changelog)
  add_custom_command(OUTPUT ${generated}/${name}.gz
                     COMMAND ${GZIP} -9n -c ${generated}/${name} > ${generated}/${name}.gz
                     DEPENDS ${generated}/${name} VERBATIM)
  list(APPEND compressed ${generated}/${name}.gz)
endforeach()

set(icons)
foreach(size ${FENDREL_ICON_SIZES})
  list(APPEND icons ${generated}/icons/${size}x${size}.png)
endforeach()
add_custom_command(OUTPUT ${icons}
                   COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/scale_icon.py
                           ${PROJECT_SOURCE_DIR}/resources/icons/fendrel.png ${generated}/icons
                           ${FENDREL_ICON_SIZES}
                   DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/fendrel.png
                           ${PROJECT_SOURCE_DIR}/scripts/scale_icon.py VERBATIM)
# fendrel-list's shell completions, made from the option table like the manual page.
set(completions ${generated}/completions/fendrel-list.bash ${generated}/completions/_fendrel-list
                ${generated}/completions/fendrel-list.fish)
add_custom_command(OUTPUT ${completions}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/completions
                   COMMAND make_completions bash ${generated}/completions/fendrel-list.bash
                   COMMAND make_completions zsh ${generated}/completions/_fendrel-list
                   COMMAND make_completions fish ${generated}/completions/fendrel-list.fish
                   DEPENDS make_completions VERBATIM)
add_custom_target(fendrel_linux_files ALL DEPENDS ${compressed} ${icons} ${completions})

install(FILES resources/linux/${FENDREL_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${generated}/${FENDREL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size ${FENDREL_ICON_SIZES})
  install(FILES ${generated}/icons/${size}x${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${FENDREL_APP_ID}.png)
endforeach()
install(FILES ${generated}/fendrel.1.gz ${generated}/fendrel-list.1.gz DESTINATION share/man/man1)
# Where each shell looks for the completions that packages bring.
install(FILES ${generated}/completions/fendrel-list.bash DESTINATION share/bash-completion/completions
        RENAME fendrel-list)
install(FILES ${generated}/completions/_fendrel-list DESTINATION share/zsh/vendor-completions)
install(FILES ${generated}/completions/fendrel-list.fish
        DESTINATION share/fish/vendor_completions.d)
# Debian's place for them, spelled out: CMAKE_INSTALL_DOCDIR would name the folder "Fendrel".
install(FILES resources/debian/copyright ${generated}/changelog.gz
        DESTINATION share/doc/fendrel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fendrel)
set(CPACK_PACKAGE_VENDOR "The Fendrel developers")
set(CPACK_PACKAGE_CONTACT "The Fendrel developers <developers@fendrel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list the files in ZIP archives")
# CPack puts the summary above this text, which is the extended description alone.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fendrel lists what a ZIP archive holds: one line per entry, the archive's
path and the entry's name, then the number of entries. The listing can be
saved to a text file. A file that is not a .zip is shown as text.
.
It reads the archive itself (ZIP64 and archive comments included), reports
every damaged or unsupported archive with a clear message, and never
extracts or changes anything.
.
This package holds the window (fendrel) and the command-line lister
(fendrel-list), which also gives a long listing, JSON Lines and NUL-ended
names for scripts.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://fendrel.example/")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# strip keeps the compilers' .comment notes, which a package needs not (lintian's
# binary-has-unneeded-section): they go before it strips.
install(CODE "foreach(program fendrel fendrel-list)
  execute_process(COMMAND objcopy --remove-section=.comment
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\")
endforeach()")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)
