# SPDX-License-Identifier: BSD-2-Clause
# The one time stamp of every package, in seconds since 1970 (UTC), so that
# two builds of the same source give the same bytes: SOURCE_DATE_EPOCH when
# the caller sets it; else the date of the newest entry of
# packaging/changelog, which a new version adds.
#
# Run as a script (cmake -P cmake/SourceDateEpoch.cmake), it prints the
# time stamp, for the tools that make packages outside the build.

get_filename_component(harvune_changelog ${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog ABSOLUTE)

# Days from 1970-01-01 to the date year-month-day of the Gregorian calendar.
# The year is counted from March, so that February's leap day comes last.
function(harvune_days_since_1970 out year month day)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR days "365 * ${year} + ${year} / 4 - ${year} / 100 + ${year} / 400
    + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# The time of a changelog trailer line, which ends with a date as
# "Tue, 22 Dec 2026 12:00:00 +0000".
function(harvune_changelog_time out line)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT line MATCHES
      " ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([-+])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "packaging/changelog: no date in \"${line}\"")
  endif()
  set(day ${CMAKE_MATCH_1})
  list(FIND months ${CMAKE_MATCH_2} month)
  math(EXPR month "${month} + 1")
  harvune_days_since_1970(days ${CMAKE_MATCH_3} ${month} ${day})
  # The local time less the zone's offset from UTC.
  math(EXPR zone "${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60")
  math(EXPR time "${days} * 86400 + ${CMAKE_MATCH_4} * 3600
    + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6} ${CMAKE_MATCH_7} -${zone}")
  set(${out} ${time} PARENT_SCOPE)
endfunction()

# The caller's SOURCE_DATE_EPOCH, which must then be a whole number of
# seconds; OUT stays unset when the caller sets none.
function(harvune_caller_source_date_epoch out)
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    return()
  endif()
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\": "
      "give seconds since 1970 as digits alone, or unset it")
  endif()
  set(${out} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
endfunction()

# The time of the newest entry of packaging/changelog (the first entry,
# whose trailer is the first line that starts with " -- "), the same in a
# git clone and in a source release.
function(harvune_changelog_epoch out)
  file(STRINGS ${harvune_changelog} trailers REGEX "^ -- ")
  if(NOT trailers)
    message(FATAL_ERROR "packaging/changelog has no dated entry")
  endif()
  list(GET trailers 0 newest)
  harvune_changelog_time(time "${newest}")
  set(${out} ${time} PARENT_SCOPE)
endfunction()

# The time stamp: the caller's SOURCE_DATE_EPOCH; else the time of the
# newest changelog entry.
function(harvune_source_date_epoch out)
  harvune_caller_source_date_epoch(epoch)
  if(NOT DEFINED epoch)
    harvune_changelog_epoch(epoch)
  endif()
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  harvune_source_date_epoch(epoch)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${epoch})
endif()
