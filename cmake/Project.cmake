# Shared build rules: warnings as errors on our own code, sanitizers on everything.

if(TOV_SANITIZE)
  set(_san "-fsanitize=${TOV_SANITIZE}")
  if(TOV_SANITIZE MATCHES "undefined")
    string(APPEND _san " -fno-sanitize-recover=all")
  endif()
  string(APPEND CMAKE_CXX_FLAGS " ${_san} -fno-omit-frame-pointer")
  string(APPEND CMAKE_C_FLAGS " ${_san} -fno-omit-frame-pointer")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${_san}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${_san}")
endif()

# The checks tests rely on do not depend on NDEBUG, so the Release build that runs the tests has them.
if(TOV_CHECKS)
  add_compile_definitions(TOV_CHECKS=1)
endif()

# With fuzzing on, the game's and the platform's libraries are instrumented for coverage too, so
# the fuzzers are guided by the code they reach, not by their own harness alone.
function(tov_fuzz_coverage target)
  if(TOV_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# Apply the project's warning set to a target of our own code.
function(tov_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# A library made of every source below the given folders (less the EXCLUDE files); an interface
# target while it has none yet.
function(tov_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;INCLUDES;EXCLUDE" ${ARGN})
  set(srcs "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
    list(APPEND srcs ${found})
  endforeach()
  if(ARG_EXCLUDE AND srcs)
    list(REMOVE_ITEM srcs ${ARG_EXCLUDE})
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    tov_warnings(${name})
    tov_fuzz_coverage(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDES})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
