# bp_part(NAME LIBS...): a static library of every .cpp in the current folder,
# with the src/ folder on the include path ("data/line_list.h").
function(bp_part name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# bp_embed(TARGET FILE PACKAGE SYMBOL HEADER): FILE's bytes, taken into the
# program when it is built, as `inline constexpr unsigned char SYMBOL[]` in
# namespace bp of the generated header HEADER ("pdf/srgb_icc.h"), which
# TARGET includes; FILE comes from the Debian package PACKAGE.
function(bp_embed target file package symbol header)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: install the package ${package}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(made ${CMAKE_CURRENT_BINARY_DIR}/generated/${header})
  file(WRITE ${made}.new
    "// Made when the program is built, from ${file}.\n#pragma once\n"
    "namespace bp {\ninline constexpr unsigned char ${symbol}[] = {${bytes}};\n}\n")
  # Copied only when it changed, so that a new configuration rebuilds nothing.
  configure_file(${made}.new ${made} COPYONLY)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
endfunction()

# bp_tests(NAME [GUI] LIBS...): one GoogleTest executable of every .cpp in the
# current folder. GUI adds a QApplication with the font mapping for all tests,
# and the shared test support (tests/common).
function(bp_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(libs ${ARGN})
  if("GUI" IN_LIST libs)
    list(REMOVE_ITEM libs GUI)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/common/gui_environment.cpp)
    list(APPEND libs bp_test_support bp_text Qt6::Widgets)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    BP_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
