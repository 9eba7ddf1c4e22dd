# SPDX-License-Identifier: BSD-2-Clause
# Run by cpack once it has installed the files into its own folder and
# before it packs them: an archive gets the README that
# CPACK_HARVUNE_ARCHIVE_README names at its top, where the archive is
# unpacked.  An installation has no top of its own, and a .deb none.
if(CPACK_HARVUNE_ARCHIVE_README AND CPACK_GENERATOR STREQUAL "TGZ")
  file(COPY ${CPACK_HARVUNE_ARCHIVE_README} DESTINATION ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
