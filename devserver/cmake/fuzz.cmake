# libFuzzer targets need clang; the rest of the tree may be built with gcc, so
# fuzzers are compiled by a custom command with clang++ directly. Without
# clang++ they are skipped.
find_program(KELVORA_CLANGXX NAMES clang++ clang++-14)

# kelvora_add_fuzzer(<name> SOURCES <files...> [LIBS <link flags...>] [SECONDS <n>])
# Builds <builddir>/devserver/fuzz/<name> and registers a short run as the CTest test devserver_fuzz_<name>.
function(kelvora_add_fuzzer name)
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT KELVORA_CLANGXX)
    message(STATUS "clang++ not found: fuzz target ${name} skipped")
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  set(out_dir ${PROJECT_BINARY_DIR}/devserver/fuzz)
  set(out ${out_dir}/${name})
  set(srcs)
  foreach(s ${F_SOURCES})
    get_filename_component(abs ${s} ABSOLUTE)
    list(APPEND srcs ${abs})
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${KELVORA_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined
            -I${KELVORA_DEVSERVER_SRC} ${srcs} ${F_LIBS} -o ${out}
    DEPENDS ${srcs}
    COMMENT "Building fuzzer ${name} with clang"
    VERBATIM)
  add_custom_target(fuzz_${name} ALL DEPENDS ${out})
  add_test(NAME devserver_fuzz_${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   ${out} -max_total_time=${F_SECONDS} -rss_limit_mb=1024 -timeout=5)
endfunction()
