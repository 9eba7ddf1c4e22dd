# Warnings and sanitizers for every program, set in this one place.

option(HARVUNE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(HARVUNE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

function(harvune_program target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${HARVUNE_WARNINGS_AS_ERRORS}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
      $<$<BOOL:${HARVUNE_WARNINGS_AS_ERRORS}>:-Werror>)
  endif()

  if(HARVUNE_SANITIZE)
    # Stop at the first report, so that no finding can pass as a success.
    set(flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(${target} PRIVATE ${flags})
    target_link_options(${target} PRIVATE ${flags})
  endif()

  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
