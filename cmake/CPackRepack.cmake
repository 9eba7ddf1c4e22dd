# SPDX-License-Identifier: BSD-2-Clause
# Run by cpack once it has made the packages: packaging/repack.py rewrites
# each so that it holds the same bytes whatever made it (the order in which
# the file system lists the files, the builder, the umask), every date the
# time stamp that CPackTimeStamp.cmake set.  A package that cannot be
# rewritten is removed, and cpack fails.
execute_process(COMMAND ${CPACK_HARVUNE_PYTHON} ${CPACK_HARVUNE_REPACK}
  $ENV{SOURCE_DATE_EPOCH} ${CPACK_PACKAGE_FILES} RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${CPACK_PACKAGE_FILES})
  message(FATAL_ERROR "packaging/repack.py could not rewrite ${CPACK_PACKAGE_FILES}")
endif()
# Where cpack puts the WASI archive, the npm package of its programs
# (packaging/npm.py), made from it.
if(CPACK_HARVUNE_NPM)
  set(npm ${CPACK_PACKAGE_DIRECTORY}/harvune-${CPACK_PACKAGE_VERSION}.tgz)
  execute_process(COMMAND ${CPACK_HARVUNE_PYTHON} ${CPACK_HARVUNE_NPM}
    $ENV{SOURCE_DATE_EPOCH} ${CPACK_PACKAGE_FILES} ${npm} RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE ${CPACK_PACKAGE_FILES})
    message(FATAL_ERROR "packaging/npm.py could not make ${npm}")
  endif()
  message(STATUS "- package: ${npm} generated.")
endif()
