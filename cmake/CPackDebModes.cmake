# SPDX-License-Identifier: BSD-2-Clause
# Run by cpack once it has made the packages.  A .deb is an ar archive of
# three members, and cpack gives each the permissions that its file got from
# the umask; dpkg-deb, with which Debian builds its packages, gives each
# 0644.  So does this, in place, in the mode field of each member's header:
# 60 bytes, the mode at 40 (8 bytes), the size of the member at 48 (10
# bytes); a member of odd size is followed by one byte of padding.
find_program(HARVUNE_DD dd)
if(NOT HARVUNE_DD)
  message(FATAL_ERROR "dd not found: install Debian's coreutils")
endif()
set(mode ${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode)
file(WRITE ${mode} "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${package} size)
  set(header 8) # after the magic "!<arch>\n"
  while(header LESS size)
    file(READ ${package} fields OFFSET ${header} LIMIT 60)
    string(SUBSTRING "${fields}" 48 10 length)
    string(STRIP "${length}" length)
    math(EXPR field "${header} + 40")
    execute_process(COMMAND ${HARVUNE_DD} of=${package} bs=1 seek=${field}
      conv=notrunc status=none INPUT_FILE ${mode} COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header "${header} + 60 + ${length} + ${length} % 2")
  endwhile()
endforeach()
