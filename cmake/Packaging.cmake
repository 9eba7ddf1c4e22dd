# SPDX-License-Identifier: BSD-2-Clause
# Packages of the installed files (cpack), and how each platform's package
# names, lays out and documents the programs (harvune_package_program):
#
#	DOS	HARVUNE.zip, as FreeDOS's package tools install one:
#		BIN\HARVUNE.EXE and BIN\HARVUN16.EXE (DOS names have at most
#		eight characters), APPINFO\HARVUNE.LSM, DOC\HARVUNE\READ.ME and
#		DOC\HARVUNE\LICENSE.TXT, all text in CR LF
#	Windows	harvune-VERSION-win64.zip: bin\harvune.exe, bin\harvune16.exe,
#		README.txt and LICENSE.txt in CR LF
#	WASI	harvune-VERSION-wasi.tar.gz: harvune.wasm, harvune16.wasm,
#		the runner run.mjs with its host.mjs, the page harvune.html
#		(web/), README and LICENSE, in its top folder; and beside it the
#		npm package harvune-VERSION.tgz of the same programs
#		(packaging/npm.py)
#	Unix	a .tar.gz or a Debian .deb, as HARVUNE_PACKAGES chooses:
#		bin/, the manual pages, and in share/doc/harvune the licence
#		(copyright) and the changelog; the .tar.gz also a README at
#		its top, which an installation leaves out.  The release's
#		.tar.gz is harvune-VERSION-Linux.tar.gz (HARVUNE_RELEASE,
#		which the release presets set), another
#		build's names its processor and build type, as
#		harvune-VERSION-Linux-x86_64-debug.tar.gz.
#
# Each holds the licence.  The usage of a program points to the
# documentation its package holds.

# The files that configure reads here: an edit of any of them configures
# again on the next build, as an edit of a source builds again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_SOURCE_DIR}/packaging/dos/names
  ${PROJECT_SOURCE_DIR}/packaging/description
  ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright.in
  ${PROJECT_SOURCE_DIR}/packaging/copyright-musl.in)

# The changelog, whose newest entry must be this version, and whose
# trailer names the maintainers: "harvune (VERSION) ...", then
# " -- NAME <ADDRESS>  DATE".  The packages name them from there.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^harvune \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog has no entry for ${PROJECT_VERSION} at its top")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog trailers REGEX "^ -- ")
list(GET trailers 0 trailer)
if(NOT trailer MATCHES "^ -- ([^<]*[^< ]) <([^>]+)>  ")
  message(FATAL_ERROR "packaging/changelog: its newest entry names no maintainer")
endif()
set(HARVUNE_MAINTAINER_NAME "${CMAKE_MATCH_1}")
set(HARVUNE_MAINTAINER_ADDRESS "${CMAKE_MATCH_2}")

set(CPACK_PACKAGE_NAME harvune)
set(CPACK_PACKAGE_VENDOR "The harvune developers")
set(CPACK_PACKAGE_CONTACT "${HARVUNE_MAINTAINER_NAME} <${HARVUNE_MAINTAINER_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The longer description, in one file for every package's metadata.
file(READ ${PROJECT_SOURCE_DIR}/packaging/description CPACK_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# The programs are stripped as they are packed, on Linux.  The toolchains
# of the platforms with no debug packages link them stripped (Windows,
# WebAssembly; DOS runs its .EXE, made from the linked program's code
# alone), and there cpack's strip stays off: it would write its time
# into a Windows program's header.
set(CPACK_STRIP_FILES OFF)
# Each package rewritten so that it holds the same bytes whatever made it,
# by packaging/repack.py: cpack asks for Python, not configure.  Where
# there is none that new, HARVUNE_PYTHON_LACKING says what there is, for
# the one line that cpack and the tests then give.
find_package(Python3 ${HARVUNE_PYTHON_MINIMUM} COMPONENTS Interpreter QUIET)
set(CPACK_HARVUNE_PYTHON "")
set(HARVUNE_PYTHON_LACKING "")
if(Python3_FOUND)
  set(CPACK_HARVUNE_PYTHON ${Python3_EXECUTABLE})
else()
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(Python3_FOUND)
    set(HARVUNE_PYTHON_LACKING "Python ${Python3_VERSION} found (${Python3_EXECUTABLE})")
  else()
    set(HARVUNE_PYTHON_LACKING "no Python 3 found")
  endif()
  set(HARVUNE_PYTHON_LACKING "${HARVUNE_PYTHON_LACKING}, but Python ${HARVUNE_PYTHON_MINIMUM} or newer is needed")
  set(Python3_FOUND FALSE)
endif()
set(CPACK_HARVUNE_PYTHON_LACKING "${HARVUNE_PYTHON_LACKING}")
set(CPACK_HARVUNE_REPACK ${PROJECT_SOURCE_DIR}/packaging/repack.py)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CPackRepack.cmake)
# An archive's README at its top; folders in a package 0755, whatever the
# umask.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CPackReadme.cmake
  ${PROJECT_SOURCE_DIR}/cmake/CPackPermissions.cmake)

# Before each package, cpack stops where there is no Python for the
# repacking.  Every date in a package is the project's one time stamp,
# which cpack takes from SOURCE_DATE_EPOCH; a caller's SOURCE_DATE_EPOCH
# when cpack runs comes first, checked as configure checks it.  A .zip
# holds local times, so cpack keeps them in UTC, whatever the caller's time
# zone.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackTimeStamp.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
  "include(\"${PROJECT_SOURCE_DIR}/cmake/CPackPython.cmake\")\n"
  "include(\"${PROJECT_SOURCE_DIR}/cmake/SourceDateEpoch.cmake\")\n"
  "harvune_caller_source_date_epoch(epoch)\n"
  "if(NOT DEFINED epoch)\n"
  "  set(ENV{SOURCE_DATE_EPOCH} ${HARVUNE_SOURCE_DATE_EPOCH})\n"
  "endif()\n"
  "set(ENV{TZ} UTC)\n")

if(HARVUNE_DOS)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME HARVUNE)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(text ${PROJECT_BINARY_DIR}/packaging)
  configure_file(packaging/dos/HARVUNE.LSM.in ${text}/HARVUNE.LSM @ONLY NEWLINE_STYLE CRLF)
  configure_file(packaging/dos/READ.ME.in ${text}/READ.ME @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${text}/LICENSE.TXT @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${text}/HARVUNE.LSM DESTINATION APPINFO)
  install(FILES ${text}/READ.ME ${text}/LICENSE.TXT DESTINATION DOC/HARVUNE)
  # The .EXE is the linked program's code, which objcopy takes out.
  harvune_need_binutil(CMAKE_OBJCOPY objcopy)
  # Each program's DOS name, as packaging/dos/names gives it.
  file(STRINGS packaging/dos/names names REGEX "^[a-z]")
  foreach(line IN LISTS names)
    string(REPLACE " " ";" pair "${line}")
    list(GET pair 0 program)
    list(GET pair 1 harvune_dos_name_${program})
  endforeach()

  function(harvune_package_program target)
    set(name ${harvune_dos_name_${target}})
    harvune_runtime_link(${target} ${name})
    get_target_property(exe ${target} HARVUNE_EXE)
    install(PROGRAMS ${exe} DESTINATION BIN)
    set_target_properties(${target} PROPERTIES HARVUNE_COMMAND ${name}
      HARVUNE_MANUAL "DOC\\HARVUNE\\READ.ME")
  endfunction()
elseif(HARVUNE_WASI)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME wasi)
  configure_file(packaging/README-wasi.txt README @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/README LICENSE wasi/run.mjs wasi/host.mjs
    DESTINATION .)
  # And the npm package of the same programs, made from the archive.
  set(CPACK_HARVUNE_NPM ${PROJECT_SOURCE_DIR}/packaging/npm.py)

  function(harvune_package_program target)
    harvune_runtime_link(${target} ${target})
    install(TARGETS ${target} RUNTIME DESTINATION .)
    set_target_properties(${target} PROPERTIES HARVUNE_COMMAND ${target}
      HARVUNE_MANUAL README)
  endfunction()
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
  # Text files for Windows readers, with CR LF line ends.
  configure_file(packaging/README-windows.txt README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
    DESTINATION .)

  function(harvune_package_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Named where a user who runs the program in bin finds it.
    set_target_properties(${target} PROPERTIES HARVUNE_COMMAND ${target}
      HARVUNE_MANUAL "README.txt, in the folder above bin")
  endfunction()
elseif(UNIX)
  # Stripped as they are packed, and the manual pages and changelog
  # compressed: a build that lacked strip would pack the programs as they
  # are, with nothing said.
  set(CPACK_STRIP_FILES ON)
  harvune_need_binutil(CMAKE_STRIP strip)
  harvune_need(HARVUNE_GZIP gzip gzip)
  set(HARVUNE_PACKAGES TGZ CACHE STRING "The package generators of cpack: TGZ, DEB or both")
  set(CPACK_GENERATOR ${HARVUNE_PACKAGES})
  option(HARVUNE_RELEASE "Name the .tar.gz as the release's archive" OFF)
  if(NOT HARVUNE_RELEASE)
    string(TOLOWER "-${CMAKE_BUILD_TYPE}" kind)
    if(kind STREQUAL "-")
      set(kind "")
    endif()
    set(CPACK_PACKAGE_FILE_NAME harvune-${PROJECT_VERSION}-Linux-${CMAKE_SYSTEM_PROCESSOR}${kind})
  endif()
  # A README at the top of an archive, not installed (CPackReadme.cmake).
  if("TGZ" IN_LIST CPACK_GENERATOR)
    # The processor as the compiler names it, but 32-bit ARM, where "arm"
    # would not tell which of Debian's two it is, as the archive's name
    # tells it.
    set(HARVUNE_ARCHIVE_CPU ${CMAKE_SYSTEM_PROCESSOR})
    if(HARVUNE_TRIPLET MATCHES "^arm-.*-gnueabihf$")
      set(HARVUNE_ARCHIVE_CPU armhf)
    elseif(HARVUNE_TRIPLET MATCHES "^arm-.*-gnueabi$")
      set(HARVUNE_ARCHIVE_CPU armel)
    endif()
    if(HARVUNE_LINKS_MUSL)
      set(HARVUNE_ARCHIVE_LINKED "They are linked statically with musl, so they run on any Linux
distribution for this processor, from wherever the archive is unpacked:")
      set(HARVUNE_ARCHIVE_LICENCE "The licence, the project's and musl's, is in
share/doc/harvune/copyright.")
    else()
      set(HARVUNE_ARCHIVE_LINKED "They are linked with the C library of the machine that built them,
and run where that library is installed, from wherever the archive is
unpacked:")
      set(HARVUNE_ARCHIVE_LICENCE "The licence is in
share/doc/harvune/copyright.")
    endif()
    configure_file(packaging/README-linux.txt README @ONLY)
    set(CPACK_HARVUNE_ARCHIVE_README ${PROJECT_BINARY_DIR}/README)
  endif()

  # The licence in Debian's machine-readable copyright format: its terms
  # after the title and copyright lines, each line indented by a space and
  # an empty line written as " .".
  file(READ LICENSE licence)
  string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" terms "${licence}")
  string(REGEX REPLACE "\n+$" "" terms "${terms}")
  string(REPLACE "\n\n" "\n.\n" terms "${terms}")
  string(REPLACE "\n" "\n " terms " ${terms}")
  # Linked statically with musl, the programs carry its copyright and MIT
  # licence too.
  file(READ packaging/copyright.in copyright)
  if(HARVUNE_LINKS_MUSL)
    file(READ packaging/copyright-musl.in musl)
    string(APPEND copyright "${musl}")
  endif()
  file(CONFIGURE OUTPUT copyright CONTENT "${copyright}" @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  harvune_gzip(packaging/changelog changelog ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  # A build linked statically with musl depends on nothing; otherwise
  # dpkg-shlibdeps finds the shared libraries it needs.
  if(HARVUNE_LINKS_MUSL)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
  # What cpack runs for a .deb: dpkg for the architecture (without it, cpack
  # would call the package i386), and where it finds the dependencies,
  # file, which tells it the programs, and dpkg-shlibdeps (without which it
  # would make a .deb that names no dependency at all).
  if("DEB" IN_LIST CPACK_GENERATOR)
    harvune_need(HARVUNE_DPKG dpkg dpkg)
    if(CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
      harvune_need(HARVUNE_FILE file file)
      harvune_need(HARVUNE_DPKG_SHLIBDEPS dpkg-shlibdeps dpkg-dev)
    endif()
  endif()

  # Each program with its manual page, TARGET.1.in beside its source,
  # compressed as Debian wants it.
  function(harvune_package_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    harvune_gzip(${target}.1.in ${target}.1 ${CMAKE_INSTALL_MANDIR}/man1)
    set_target_properties(${target} PROPERTIES HARVUNE_COMMAND ${target}
      HARVUNE_MANUAL "${target}(1)")
  endfunction()
endif()

# The packages that other distributions' own tools build from the source
# release, which the test package.layout then makes and checks in place of
# cpack's (tests/packages.py --distros), and what each tool needs here:
# rpmbuild, rpm2cpio and rpmlint; makepkg, with pacman, fakeroot and bsdtar; and for both,
# dpkg-buildflags, for the hardening that Debian's rpm and makepkg leave to
# the distribution's own configuration.
set(HARVUNE_DISTRO_PACKAGES "" CACHE STRING
  "The packages of other distributions that package.layout builds from the source release: RPM, ARCH, both or none")
if(HARVUNE_DISTRO_PACKAGES)
  harvune_need(HARVUNE_DPKG_BUILDFLAGS dpkg-buildflags dpkg-dev)
endif()
if("RPM" IN_LIST HARVUNE_DISTRO_PACKAGES)
  harvune_need(HARVUNE_RPMBUILD rpmbuild rpm)
  harvune_need(HARVUNE_RPM2CPIO rpm2cpio rpm2cpio)
  harvune_need(HARVUNE_RPMLINT rpmlint rpmlint)
endif()
if("ARCH" IN_LIST HARVUNE_DISTRO_PACKAGES)
  harvune_need(HARVUNE_MAKEPKG makepkg makepkg)
  # makepkg runs pacman, which Debian's makepkg does not bring; without it,
  # makepkg ends with "An unknown error has occurred".
  harvune_need(HARVUNE_PACMAN pacman pacman-package-manager)
  harvune_need(HARVUNE_FAKEROOT fakeroot fakeroot)
  harvune_need(HARVUNE_BSDTAR bsdtar libarchive-tools)
endif()

include(CPack)
