# cmake -DINPUT=<file.js> -DOUTPUT=<file.h> -DNAME=<kConstant> -P EmbedScript.cmake
# Turns a page script into a header with one std::string_view constant (a raw string literal).
file(READ "${INPUT}" body)
string(FIND "${body}" ")lumeno_js\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter")
endif()
file(WRITE "${OUTPUT}"
  "#pragma once\n// Generated from ${INPUT}; edit that file.\n#include <string_view>\n"
  "namespace lumeno::scripts {\ninline constexpr std::string_view ${NAME} = R\"lumeno_js(${body})lumeno_js\";\n}\n")
