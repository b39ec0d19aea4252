# lumora_library(<name> <type> [sources...]): the target lumora_<name> of the folder it is called
# from, exposing that folder's include/ alone; the folder itself is the target's private include
# folder, for the headers its own sources and tests share (linux/DesktopBackends.h and the like).
function(lumora_library name type)
  add_library(lumora_${name} ${type} ${ARGN})
  if(type STREQUAL "INTERFACE")
    target_include_directories(lumora_${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  else()
    target_include_directories(lumora_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                              PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(lumora_${name} PRIVATE lumora_warnings)
  endif()
  # A library's own tests may include its private headers.
  add_library(lumora_${name}_internals INTERFACE)
  target_include_directories(lumora_${name}_internals INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(lumora_${name}_internals INTERFACE lumora_${name})
endfunction()
