# Writes the entry function of a registry assembled from families (see FamilyRegistry.cmake).
# Run as: cmake -DFOLDER=... -DOUTPUT=... -DNAMESPACE=... -DHEADER=... -DREGISTER=...
#               -DPARAMETER=... -DENTRY=... -P generate_family_registry.cmake
# The output is rewritten only when its text changes, so that an edit elsewhere in a family
# file rebuilds nothing beyond that file.

foreach(required FOLDER OUTPUT NAMESPACE HEADER REGISTER PARAMETER ENTRY)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "generate_family_registry: ${required} is not set")
  endif()
endforeach()

file(GLOB sources "${FOLDER}/*.cpp")
list(SORT sources)

# The argument that the entry passes on: the parameter's name, its last word.
string(REGEX MATCH "[A-Za-z_][A-Za-z_0-9]*$" argument "${PARAMETER}")

set(families "")
foreach(source ${sources})
  file(STRINGS "${source}" definitions REGEX "^void ${REGISTER}\\(")
  if(definitions)
    get_filename_component(stem "${source}" NAME_WE)
    list(APPEND families "${stem}")
  endif()
endforeach()

file(RELATIVE_PATH folder_name "${CMAKE_CURRENT_LIST_DIR}/.." "${FOLDER}")
set(text "// Generated from the files of ${folder_name} by cmake/generate_family_registry.cmake.\n")
string(APPEND text "// Every file there that defines ${REGISTER} is a family; do not edit.\n\n")
string(APPEND text "#include \"${HEADER}\"\n\n")
foreach(family ${families})
  string(APPEND text "namespace ${NAMESPACE}::${family} {\nvoid ${REGISTER}(${PARAMETER});\n}\n\n")
endforeach()
string(APPEND text "namespace ${NAMESPACE} {\n\nvoid ${ENTRY}(${PARAMETER}) {\n")
if(NOT families)
  string(APPEND text "    (void)${argument};\n")
endif()
foreach(family ${families})
  string(APPEND text "    ${family}::${REGISTER}(${argument});\n")
endforeach()
string(APPEND text "}\n\n}  // namespace ${NAMESPACE}\n")

set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
