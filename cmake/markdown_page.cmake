# Makes one HTML page of the zip from a Markdown document, with cmark-gfm
# (tables included):
#   cmake -DCMARK=... -DINPUT=doc.md -DOUTPUT=page.html -DPAGES=a.html,b.html -P markdown_page.cmake
# A link to another document of the zip ("scenario-tool.md" or
# "docs/scenario-tool.md") becomes a link to its page; a link to anything
# else that is not in the zip (PAGES) nor on the web stops the build, so that
# the zip never holds a link that leads nowhere.
string(REPLACE "," ";" PAGES "${PAGES}")
execute_process(COMMAND ${CMARK} --extension table --to html ${INPUT}
                OUTPUT_VARIABLE body
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CMARK} could not convert ${INPUT} (${status})")
endif()

string(REGEX REPLACE "href=\"(docs/)?([A-Za-z0-9_-]+)\\.md" "href=\"\\2.html" body "${body}")
string(REGEX MATCHALL "href=\"[^\"]*\"" links "${body}")
foreach(link ${links})
  string(REGEX REPLACE "^href=\"([^\"#]*).*$" "\\1" target "${link}")
  if(target STREQUAL "" OR target MATCHES "^https?://")
    continue()
  endif()
  list(FIND PAGES ${target} found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${INPUT}: links to ${target}, which is not in the zip")
  endif()
endforeach()

# The page's title: its first heading, without tags.
string(REGEX MATCH "<h[1-6]>[^\n]*</h[1-6]>" heading "${body}")
string(REGEX REPLACE "<[^>]*>" "" title "${heading}")

file(WRITE ${OUTPUT}.new "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<style>
body { font-family: Segoe UI, system-ui, sans-serif; line-height: 1.5; max-width: 52em;
       margin: 2em auto; padding: 0 1em; color: #1b1b1b; }
code, pre { font-family: Consolas, ui-monospace, monospace; background: #f3f3f3; }
pre { padding: 0.6em 0.8em; overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
</style>
</head>
<body>
${body}</body>
</html>
")
file(RENAME ${OUTPUT}.new ${OUTPUT})
