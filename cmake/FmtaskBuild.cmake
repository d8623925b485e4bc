# Warnings, sanitizers and ccache for every target of the project.

find_program(FMTASK_CCACHE ccache)
if(FMTASK_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${FMTASK_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${FMTASK_CCACHE})
endif()

# FMTASK_SANITIZE: "address" (AddressSanitizer with UndefinedBehaviorSanitizer) or "thread".
set(FMTASK_SANITIZE "" CACHE STRING "Sanitizer build: address or thread")
if(FMTASK_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(FMTASK_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT FMTASK_SANITIZE STREQUAL "")
  message(FATAL_ERROR "FMTASK_SANITIZE must be empty, address or thread")
endif()

function(fmtask_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
endfunction()

# FMTASK_WERROR (on in the CI builds): a warning in the host stand-in or the library fails the build.
option(FMTASK_WERROR "Warnings of fmhost and the library's objects are errors" OFF)
function(fmtask_strict_warnings target)
  fmtask_warnings(${target})
  if(FMTASK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
