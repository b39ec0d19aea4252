# Runs clang-format over the tracked C and C++ files: checks them (MODE check, the default) or
# rewrites them (MODE fix).
#   cmake -DCLANG_FORMAT=clang-format -DSOURCE_DIR=<tree> [-DMODE=fix] -P FormatCheck.cmake
execute_process(
  COMMAND git ls-files -- "*.cpp" "*.h" "*.c"
  WORKING_DIRECTORY "${SOURCE_DIR}"
  OUTPUT_VARIABLE files
  RESULT_VARIABLE listed
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT listed EQUAL 0 OR files STREQUAL "")
  message(FATAL_ERROR "format-check lists the files with git; ${SOURCE_DIR} is not a git checkout")
endif()
string(REPLACE "\n" ";" files "${files}")

if(MODE STREQUAL "fix")
  execute_process(COMMAND "${CLANG_FORMAT}" -i ${files} WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE rc)
else()
  execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files} WORKING_DIRECTORY "${SOURCE_DIR}"
                  RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Files above differ from .clang-format; `cmake --build <build> --target format` fixes them.")
endif()
