# Helpers shared by every engine folder, test area, fuzz target and benchmark.
# Sources are globbed so that adding a file needs no CMake edit.

# The engine libraries in layer order (docs/ARCHITECTURE.md, "Layers"). A library
# may use only libraries before it, and of those only the ones it declares.
# A folder that does not exist yet is skipped; once engine/<folder>/CMakeLists.txt
# appears it is built in its place.
set(ZELMAR_ENGINE_FOLDERS
    base math files images script gl ui fonts controls window audio
    transform x3d scene render viewport loaders ifc)

# Engine sources compiled on their own when ZELMAR_UNITY_BUILD is on; the others
# are compiled ZELMAR_UNITY_BATCH_SIZE at a time, included into one generated file
# of the build tree. Here go explicit template instantiation files, the files of
# engine/gl that include X11 headers (whose macros, such as Status, break the files
# after them), and files whose file-local names (static functions,
# anonymous-namespace types and constants, macros, using-directives) clash with
# another file of the library or with a header: a redefinition, an ambiguous call,
# or an overload that quietly takes the other file's calls (a -Wunused-function
# warning in a batch). Batches follow the sorted source list, so a new file shifts
# the batches after it and can bring two clashing files together: when a unity
# batch fails or warns like that, add one of the two files here.
# -DZELMAR_UNITY_BATCH_SIZE=0 puts each library in one batch and so shows every
# clash at once (this list passes that way).
set(ZELMAR_ENGINE_ALONE
    engine/base/published_properties.cpp
    engine/base/registry.cpp
    engine/base/resource_strings.cpp
    engine/base/string_utils.cpp
    engine/base/typed_lists.cpp
    engine/base/url_services.cpp
    engine/controls/ui_font.cpp
    engine/files/component_json_reader.cpp
    engine/files/gzip_stream.cpp
    engine/files/uri.cpp
    engine/files/url_protocols.cpp
    engine/files/zip.cpp
    engine/fonts/font_default_ui_data.cpp
    engine/fonts/fonts.cpp
    engine/gl/gl_context_glx.cpp
    engine/gl/gl_library.cpp
    engine/gl/glx_entry_points.cpp
    engine/gl/hidden_gl_window.cpp
    engine/gl/texture_memory_profiler.cpp
    engine/gl/texture_upload.cpp
    engine/gl/xlib_support.cpp
    engine/ifc/ifc_x3d.cpp
    engine/images/codec_tga.cpp
    engine/images/image_draw.cpp
    engine/images/ktx_image.cpp
    engine/loaders/cocos2d_loader.cpp
    engine/loaders/collada_loader.cpp
    engine/loaders/geo_loader.cpp
    engine/loaders/gltf_document.cpp
    engine/loaders/gltf_export.cpp
    engine/loaders/gltf_import.cpp
    engine/loaders/md3_loader.cpp
    engine/loaders/obj_loader.cpp
    engine/loaders/ply_loader.cpp
    engine/loaders/spine_atlas.cpp
    engine/loaders/spine_loader.cpp
    engine/loaders/sprite_sheet.cpp
    engine/loaders/stl_loader.cpp
    engine/loaders/tiled_map.cpp
    engine/loaders/tiled_x3d.cpp
    engine/math/vector_geometry.cpp
    engine/math/vector_lists.cpp
    engine/math/vectors_generic.cpp
    engine/render/light_components.cpp
    engine/render/primitive_components.cpp
    engine/script/script_arrays.cpp
    engine/script/script_images.cpp
    engine/script/script_vectors.cpp
    engine/transform/transform.cpp
    engine/transform/transform_collisions.cpp
    engine/viewport/debug_overlay_panels.cpp
    engine/window/window.cpp
    engine/x3d/fields/x3d_fields_matrix.cpp
    engine/x3d/fields/x3d_fields_multiple.cpp
    engine/x3d/fields/x3d_fields_vector.cpp
    engine/x3d/nodes/x3d_nodes_geometry3d.cpp
    engine/x3d/nodes/x3d_nodes_shaders.cpp)

# Include roots are made of symbolic links under the build tree, so that a
# target sees exactly the folders it links and nothing else of the source tree.
set(ZELMAR_INCLUDE_ROOTS "${PROJECT_BINARY_DIR}/include")

# zelmar_make_include_root(<name> <relative-path>...): the directory
# ${ZELMAR_INCLUDE_ROOTS}/<name> with each <relative-path> of the source tree
# (engine/base, tools/zelmar, engine/engine_initialization.h ...) linked at the
# same relative place. Returns the directory in ZELMAR_INCLUDE_ROOT.
function(zelmar_make_include_root name)
  set(_root "${ZELMAR_INCLUDE_ROOTS}/${name}")
  file(REMOVE_RECURSE "${_root}")
  foreach(_path IN LISTS ARGN)
    get_filename_component(_dir "${_root}/${_path}" DIRECTORY)
    file(MAKE_DIRECTORY "${_dir}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${_path}" "${_root}/${_path}" SYMBOLIC)
  endforeach()
  set(ZELMAR_INCLUDE_ROOT "${_root}" PARENT_SCOPE)
endfunction()

# zelmar_engine_closure(<out-var> <folder>...): the folders given plus every
# library they use, in layer order.
function(zelmar_engine_closure out)
  set(_wanted "")
  foreach(_f IN LISTS ARGN)
    get_property(_deps GLOBAL PROPERTY ZELMAR_DEPS_${_f})
    list(APPEND _wanted ${_f} ${_deps})
  endforeach()
  set(_ordered "")
  foreach(_f IN LISTS ZELMAR_ENGINE_FOLDERS)
    if(_f IN_LIST _wanted)
      list(APPEND _ordered ${_f})
    endif()
  endforeach()
  set(${out} "${_ordered}" PARENT_SCOPE)
endfunction()

# zelmar_add_engine_library(<folder> [DEPS <folder>...] [PUBLIC <targets>...] [PRIVATE <targets>...])
# Builds engine/<folder>/*.cpp into zelmar_<folder>. DEPS names every engine
# library the folder uses, the ones those use included: each must come before
# <folder> in ZELMAR_ENGINE_FOLDERS. The library links exactly those, and its
# include path shows engine/<folder> and engine/<dep> only.
function(zelmar_add_engine_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC;PRIVATE" ${ARGN})
  set(_name zelmar_${folder})
  list(FIND ZELMAR_ENGINE_FOLDERS ${folder} _index)
  if(_index LESS 0)
    message(FATAL_ERROR "${_name}: engine/${folder} is not in ZELMAR_ENGINE_FOLDERS (cmake/Zelmar.cmake)")
  endif()
  foreach(_dep IN LISTS ARG_DEPS)
    list(FIND ZELMAR_ENGINE_FOLDERS ${_dep} _dep_index)
    if(_dep_index LESS 0)
      message(FATAL_ERROR "${_name}: DEPS ${_dep} is no engine library (name folders: base, math ...)")
    endif()
    if(NOT _dep_index LESS _index)
      message(FATAL_ERROR "${_name}: may not use ${_dep}, which comes later in ZELMAR_ENGINE_FOLDERS")
    endif()
    if(NOT TARGET zelmar_${_dep})
      message(FATAL_ERROR "${_name}: uses ${_dep}, but engine/${_dep} is not built")
    endif()
    get_property(_dep_deps GLOBAL PROPERTY ZELMAR_DEPS_${_dep})
    foreach(_indirect IN LISTS _dep_deps)
      if(NOT _indirect IN_LIST ARG_DEPS)
        message(FATAL_ERROR "${_name}: uses ${_dep}, which uses ${_indirect}: add ${_indirect} to its DEPS")
      endif()
    endforeach()
  endforeach()
  set_property(GLOBAL PROPERTY ZELMAR_DEPS_${folder} ${ARG_DEPS})

  set(_paths "engine/${folder}")
  set(_links "")
  foreach(_dep IN LISTS ARG_DEPS)
    list(APPEND _paths "engine/${_dep}")
    list(APPEND _links zelmar_${_dep})
  endforeach()
  zelmar_make_include_root(${_name} ${_paths})

  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${_name} STATIC ${_src})
  if(ZELMAR_UNITY_BUILD)
    set_target_properties(${_name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZELMAR_UNITY_BATCH_SIZE})
    foreach(_alone IN LISTS ZELMAR_ENGINE_ALONE)
      if(_alone MATCHES "^engine/${folder}/")
        if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${_alone}")
          message(WARNING "ZELMAR_ENGINE_ALONE (cmake/Zelmar.cmake) names ${_alone}, which does not exist")
        endif()
        set_source_files_properties("${PROJECT_SOURCE_DIR}/${_alone}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  target_include_directories(${_name} PUBLIC "${ZELMAR_INCLUDE_ROOT}")
  target_link_libraries(${_name} PUBLIC ${_links} ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY ZELMAR_LIBRARIES ${_name})
  set_property(GLOBAL APPEND PROPERTY ZELMAR_BUILT_FOLDERS ${folder})
endfunction()

# zelmar_add_startup(<target> <folder>...): a static library <target> with
# InitializeZelmarEngine/FinalizeZelmarEngine (engine/engine_initialization.h)
# for the given libraries and those they use, generated in layer order from
# each library's engine/<folder>/<folder>_initialization.h. It links those
# libraries, so a program links the one start-up that matches what it uses.
function(zelmar_add_startup target)
  zelmar_engine_closure(_folders ${ARGN})
  set(_includes "#include \"engine/engine_initialization.h\"\n")
  set(_names "")
  set(_steps "")
  set(_init "")
  set(_fini "")
  set(_links "")
  set(_step 0)
  foreach(_f IN LISTS _folders)
    list(APPEND _links zelmar_${_f})
    string(APPEND _names "    \"${_f}\",\n")
    set(_header "${PROJECT_SOURCE_DIR}/engine/${_f}/${_f}_initialization.h")
    if(NOT EXISTS "${_header}")
      string(APPEND _steps "    \"\",\n")
      continue()
    endif()
    # The step's names as the header declares them: InitializeZelmar<Area>(...)
    # (with "Argc" when it takes the command line) and FinalizeZelmar<Area>().
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_header}")
    file(STRINGS "${_header}" _decl REGEX "^void InitializeZelmar[A-Za-z0-9_]*\\(")
    if(NOT _decl MATCHES "^void (InitializeZelmar([A-Za-z0-9_]*))\\(([^)]*)\\)")
      message(FATAL_ERROR "${_header}: declares no void InitializeZelmar<Area>(...)")
    endif()
    set(_initialize ${CMAKE_MATCH_1})
    set(_area ${CMAKE_MATCH_2})
    set(_parameters "${CMAKE_MATCH_3}")
    string(APPEND _steps "    \"${_initialize}\",\n")
    math(EXPR _step "${_step} + 1")
    string(APPEND _includes "#include \"engine/${_f}/${_f}_initialization.h\"\n")
    if(_parameters MATCHES "Argc")
      set(_call "${_initialize}(Argc, Argv)")
    else()
      set(_call "${_initialize}()")
    endif()
    string(APPEND _init "    ${_call};\n    GStarted = ${_step};\n")
    string(PREPEND _fini "  if (GStarted >= ${_step})\n    FinalizeZelmar${_area}();\n")
  endforeach()
  if(_step EQUAL 0)
    set(_init "    (void)Argc;\n    (void)Argv;\n")
  endif()
  string(REPLACE ";" " " _list "${_folders}")
  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/startup/${target}.cpp" @ONLY
       CONTENT [=[
// Generated by zelmar_add_startup (cmake/Zelmar.cmake) for @target@:
// the start-up of @_list@, in layer order.
@_includes@
namespace zelmar {

namespace {

constexpr int StepCount = @_step@;
int GStarted = 0; // steps done, in layer order; StepCount + 1 once all are done

constexpr const char *Libraries[] = {
@_names@};

constexpr const char *Steps[] = {
@_steps@};

} // namespace

void InitializeZelmarEngine(int Argc, char **Argv)
{
  if (GStarted > StepCount)
    return;
  try {
@_init@  } catch (...) {
    FinalizeZelmarEngine();
    throw;
  }
  GStarted = StepCount + 1;
}

void FinalizeZelmarEngine()
{
@_fini@  GStarted = 0;
}

bool ZelmarEngineInitialized()
{
  return GStarted > StepCount;
}

std::span<const char *const> ZelmarEngineLibraries()
{
  return Libraries;
}

std::span<const char *const> ZelmarEngineStartupSteps()
{
  return Steps;
}

} // namespace zelmar
]=])
  add_library(${target} STATIC "${PROJECT_BINARY_DIR}/startup/${target}.cpp")
  target_link_libraries(${target} PUBLIC ${_links} zelmar_startup_interface)
endfunction()
