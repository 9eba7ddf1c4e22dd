# Packages of the installed files: a .tar.gz and a Debian .deb (cpack).

set(CPACK_PACKAGE_NAME harvune)
set(CPACK_PACKAGE_VENDOR "The harvune developers")
set(CPACK_PACKAGE_CONTACT "The harvune developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "harvune finds a number in four sequences that grow side by side and writes a count and the number; harvune16 answers for the two numbers 9 and 25.")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# A statically linked build depends on nothing; otherwise dpkg-shlibdeps finds
# the shared libraries it needs.
if(harvune_static_flags)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
