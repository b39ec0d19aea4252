# Warnings for every target of the project, as an interface target to link against.
add_library(lumora_warnings INTERFACE)
if(MSVC)
  target_compile_options(lumora_warnings INTERFACE /W4)
else()
  target_compile_options(lumora_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                                   -Wold-style-cast -Wcast-align -Woverloaded-virtual)
endif()
option(LUMORA_WERROR "Treat warnings as errors" OFF)
if(LUMORA_WERROR)
  target_compile_options(lumora_warnings INTERFACE $<IF:$<CXX_COMPILER_ID:MSVC>,/WX,-Werror>)
endif()
