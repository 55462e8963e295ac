# Writes OUTPUT, a C++ source defining `const char* const tool::NAME` as the
# text of the files INPUTS (a list separated by '|', joined in that order),
# so that the page's script, kept as plain files in the repository, is
# compiled into the program without any web toolchain.
#   cmake -DOUTPUT=... -DNAME=... -DINPUTS=a.js|b.js -P embed_text.cmake
string(REPLACE "|" ";" inputs "${INPUTS}")
set(text "")
foreach(input IN LISTS inputs)
  file(READ ${input} piece)
  string(FIND "${piece}" ")embedded\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${input}: the text holds the raw string's end ')embedded\"'")
  endif()
  get_filename_component(name ${input} NAME)
  string(APPEND text "// ${name}\n${piece}")
endforeach()
set(source "// Generated from ${NAME}'s files by cmake/embed_text.cmake: edit those.\n")
string(APPEND source "namespace tool {\nextern const char* const ${NAME};\n")
string(APPEND source "const char* const ${NAME} = R\"embedded(")
string(APPEND source "${text}")
string(APPEND source ")embedded\";\n}  // namespace tool\n")
# Written only when it changes, so that nothing rebuilds for nothing.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL source)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${source}")
