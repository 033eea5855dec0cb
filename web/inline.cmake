# Puts the page together: kinloom.html.in with the style, the engine (emscripten's script with
# the WebAssembly inside) and the page's scripts written into it, so that the one file needs
# nothing else. Run as cmake -DSOURCE=web-dir -DENGINE=engine.js -DOUTPUT=page.html -P inline.cmake
foreach(part IN ITEMS kinloom.css kinloom.js tree.js workbook.js engine_run.js)
  file(READ ${SOURCE}/${part} text)
  string(MAKE_C_IDENTIFIER ${part} id)
  set(ROWKIN_${id} "${text}")
endforeach()
file(READ ${ENGINE} ROWKIN_ENGINE)
# fflate, from npm (its UMD build, umd/index.js), opens the zip of a workbook.
file(READ ${SOURCE}/vendor/fflate-0.8.2.js ROWKIN_VENDOR)
foreach(text IN ITEMS ROWKIN_ENGINE ROWKIN_VENDOR ROWKIN_kinloom_js ROWKIN_tree_js
                      ROWKIN_workbook_js ROWKIN_engine_run_js)
  # Inside a script element, "</script" (in any case) ends it and "<!--" changes how the rest
  # is read.
  string(TOLOWER "${${text}}" lower)
  foreach(mark IN ITEMS "</script" "<!--")
    string(FIND "${lower}" "${mark}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${text} holds \"${mark}\", which the page's script element cannot")
    endif()
  endforeach()
endforeach()
configure_file(${SOURCE}/kinloom.html.in ${OUTPUT} @ONLY)
