# Writes a C++ source that holds the injected scripts as string constants.
# Called at build time:
#   cmake -DOUTPUT=<file> -DSCRIPT_DIR=<dir> -DNAMES=<name,name,...> -P embed_scripts.cmake
# The script of `link_handler` is <dir>/link-handler.js, and so on.
set(delimiter "studara_script")
set(body "// Generated from host/bridge/scripts; edit the scripts, not this file.\n")
string(APPEND body "#include \"bridge/injected_scripts.hpp\"\n\nnamespace studara::bridge::injected {\n")
string(REPLACE "," ";" names "${NAMES}")
foreach(name IN LISTS names)
  string(REPLACE "_" "-" file_name "${name}")
  set(path "${SCRIPT_DIR}/${file_name}.js")
  file(READ "${path}" source)
  string(FIND "${source}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${path} holds the string delimiter ${delimiter}")
  endif()
  string(APPEND body "\nconst std::string_view ${name} = R\"${delimiter}(${source})${delimiter}\";\n")
endforeach()
string(APPEND body "\n}  // namespace studara::bridge::injected\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
