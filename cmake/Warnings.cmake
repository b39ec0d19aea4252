# Warnings for every target of the project, as an interface target to link against.
add_library(lumora_warnings INTERFACE)
if(MSVC)
  target_compile_options(lumora_warnings INTERFACE /W4)
else()
  # C and C++ only: the Windows resource compiler shares the targets and knows no -W options.
  target_compile_options(lumora_warnings INTERFACE
    "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;-Wpedantic;-Wshadow;-Wcast-align>"
    "$<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor;-Wold-style-cast;-Woverloaded-virtual>")
endif()
option(LUMORA_WERROR "Treat warnings as errors" OFF)
if(LUMORA_WERROR)
  target_compile_options(lumora_warnings INTERFACE
    "$<$<COMPILE_LANGUAGE:C,CXX>:$<IF:$<CXX_COMPILER_ID:MSVC>,/WX,-Werror>>")
endif()
