# Registries assembled from the files of a folder, with no central list to edit.
#
# A family is a source file in the folder that defines the registration function at the start
# of a line, in the namespace named after the file:
#
#   // morva-parser/src/functions/genfrac.cpp
#   namespace morva_parser::functions::genfrac {
#   void register_functions(FunctionMap& map) { ... }
#   }
#
# At build time a script reads the folder's sources and writes one file that declares the
# registration function of every family and calls them all, in the order of the file names,
# from one entry function. The registry calls that entry when it builds its table, on first use
# under its once-guard. Because the entry names every family's function, the linker keeps every
# family of the static library, and no table is filled before it is asked for.
#
# Adding a family is adding a file: the folder is globbed again when its list of files changes,
# and the script runs again whenever one of them does, so a file that starts or stops defining
# the function is picked up by the next build. Other files of the folder are left alone.

set(MORVA_FAMILY_REGISTRY_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/generate_family_registry.cmake")

# morva_family_registry(<target> <name>
#     FOLDER <folder>           the folder whose .cpp files may hold families
#     NAMESPACE <namespace>     each family lives in <namespace>::<file stem>
#     HEADER <include>          the header that declares the registry's types
#     REGISTER <function>       the registration function a family defines
#     PARAMETER <declaration>   its one parameter, for example "FunctionMap& map"
#     ENTRY <function>          the generated function in <namespace> that calls them all)
#
# Adds the generated source to <target> and makes a target <name> that generates it, which
# other folders that compile the sources again (the fuzz build) can depend on.
function(morva_family_registry target name)
  cmake_parse_arguments(ARG "" "FOLDER;NAMESPACE;HEADER;REGISTER;PARAMETER;ENTRY" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_FOLDER}/*.cpp")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/generated/${name}.cpp")
  # The list of the folder's files, rewritten only when it changes: a removed file is no longer
  # a dependency, and this is what tells the build to assemble the registry without it.
  set(listing "${CMAKE_CURRENT_BINARY_DIR}/generated/${name}.sources")
  string(REPLACE ";" "\n" listing_text "${sources}")
  file(CONFIGURE OUTPUT "${listing}" CONTENT "${listing_text}\n")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}"
            "-DFOLDER=${ARG_FOLDER}" "-DOUTPUT=${output}" "-DNAMESPACE=${ARG_NAMESPACE}"
            "-DHEADER=${ARG_HEADER}" "-DREGISTER=${ARG_REGISTER}" "-DPARAMETER=${ARG_PARAMETER}"
            "-DENTRY=${ARG_ENTRY}" -P "${MORVA_FAMILY_REGISTRY_SCRIPT}"
    DEPENDS ${sources} "${listing}" "${MORVA_FAMILY_REGISTRY_SCRIPT}"
    COMMENT "Assembling ${name}"
    VERBATIM)
  add_custom_target(${name} DEPENDS "${output}")
  target_sources(${target} PRIVATE "${output}")
  # The generated file only declares and calls functions; batching it with others gains nothing.
  set_source_files_properties("${output}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
