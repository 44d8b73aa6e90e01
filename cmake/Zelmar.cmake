# Helpers shared by every engine folder, test area and benchmark.
# Sources are globbed so that adding a file needs no CMake edit.

# The engine libraries in dependency order; a library may link only those before it.
set(ZELMAR_ENGINE_FOLDERS base math files images gl window ui fonts controls audio
    x3d scene render transform viewport loaders ifc script)

# zelmar_add_engine_library(<folder> [DEPS <targets>...] [PRIVATE <targets>...])
function(zelmar_add_engine_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(_name zelmar_${folder})
  add_library(${_name} STATIC ${_src})
  target_include_directories(${_name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${_name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY ZELMAR_LIBRARIES ${_name})
endfunction()
