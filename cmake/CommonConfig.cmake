# Settings every target shares: language standard, warnings, common defines.
add_library(kv_common INTERFACE)
add_library(kv::common ALIAS kv_common)

target_compile_features(kv_common INTERFACE cxx_std_20)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

target_compile_options(kv_common INTERFACE -Wall -Wextra)
if("$ENV{CI}" STREQUAL "true")
  target_compile_options(kv_common INTERFACE -Werror)
endif()
target_compile_definitions(kv_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

if(KV_SANITIZE)
  target_compile_options(kv_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kv_common INTERFACE -fsanitize=address,undefined)
endif()

if(KV_TSAN)
  if(KV_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer cannot be combined")
  endif()
  target_compile_options(kv_common INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(kv_common INTERFACE -fsanitize=thread)
endif()

if(KV_BUILD_FUZZ)
  # Coverage for libFuzzer in every library, not only in the fuzz target itself.
  target_compile_options(kv_common INTERFACE -fsanitize=fuzzer-no-link)
endif()

# kv_add_layer(NAME DIR [DEPS ...]): one static library per layer from the sources in its folder.
function(kv_add_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  add_library(kv::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC kv_common ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# kv_add_gtest(NAME DEPS ...): a GoogleTest program from the .cpp files of the calling folder,
# registered with CTest test by test.
function(kv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE kv_common ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KV_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
endfunction()
