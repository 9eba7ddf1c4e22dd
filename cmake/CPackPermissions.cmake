# SPDX-License-Identifier: BSD-2-Clause
# Run by cpack once it has installed the files into its own folder and
# before it packs them: the installation makes folders under the umask, so
# each gets 0755 here.  Files have their permissions from the installation,
# 0644 and 0755 for programs, whatever the umask.
file(CHMOD_RECURSE ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
