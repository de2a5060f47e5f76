# Writes the page's service worker into a built page's folder (cmake -DVELMYR_WEB_SITE_DIR=FOLDER -P
# this file), after both programs are built there: web/velmyr-service-worker.js with the files it keeps
# for use offline and the build's name, a digest of those files, so that any change to one of them is
# a new worker with a cache of its own. The file is written only when it changes.
cmake_minimum_required(VERSION 3.20)
if(NOT IS_DIRECTORY "${VELMYR_WEB_SITE_DIR}")
  message(FATAL_ERROR "no built page in '${VELMYR_WEB_SITE_DIR}'")
endif()
get_filename_component(source_dir "${CMAKE_CURRENT_LIST_DIR}/../web" ABSOLUTE)
set(worker velmyr-service-worker.js)

# Every file the builds put in the folder: the page's own files (and what they bring beside them)
# and both programs, of which velmyr.js on one thread and velmyr-threads.js with workers must be there.
file(GLOB files LIST_DIRECTORIES false RELATIVE "${VELMYR_WEB_SITE_DIR}" "${VELMYR_WEB_SITE_DIR}/*")
list(REMOVE_ITEM files ${worker})
list(SORT files)
foreach(name index.html velmyr.js velmyr.wasm velmyr-threads.js velmyr-threads.worker.js velmyr-threads.wasm)
  if(NOT name IN_LIST files)
    message(FATAL_ERROR "the built page in '${VELMYR_WEB_SITE_DIR}' has no ${name}")
  endif()
endforeach()

set(digests "")
foreach(name ${files})
  file(SHA256 "${VELMYR_WEB_SITE_DIR}/${name}" digest)
  string(APPEND digests "${digest} ${name}\n")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING "${build}" 0 16 VELMYR_WEB_BUILD)
list(JOIN files " " VELMYR_WEB_FILES)
configure_file("${source_dir}/${worker}" "${VELMYR_WEB_SITE_DIR}/${worker}" @ONLY)
