# Builds the page (web/) with esbuild from the npm packages that `npm ci` installed, and turns
# its files into a C++ source (WEB_ASSETS_SOURCE) for minihost.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/web)
if(NOT EXISTS ${WEB_DIR}/node_modules/esbuild)
  message(FATAL_ERROR "web/node_modules is missing: run ./scripts/setup.sh (it runs npm ci in web/)")
endif()
find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${WEB_DIR}/src/*.ts)
set(WEB_OUT ${CMAKE_BINARY_DIR}/web)
add_custom_command(
  OUTPUT ${WEB_OUT}/app.js
  COMMAND ${NODE_EXECUTABLE} ${WEB_DIR}/build.mjs ${WEB_OUT}/app.js
  DEPENDS ${WEB_SOURCES} ${WEB_DIR}/build.mjs ${WEB_DIR}/package-lock.json
  WORKING_DIRECTORY ${WEB_DIR}
  COMMENT "Bundling the page"
  VERBATIM)
set(WEB_ASSETS_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/web_assets_data.cpp)
# URL|FILE|TYPE, separated by "!" (a CMake list would be split on the command line). The HTTP
# library compresses every text/* reply on each request; the script, with three.js some 600 KB,
# goes as application/javascript, which it sends as it is (compressing it cost about 0.9 s).
set(WEB_ASSETS "/|${WEB_DIR}/src/index.html|text/html!/app.js|${WEB_OUT}/app.js|application/javascript")
string(APPEND WEB_ASSETS "!/app.css|${WEB_DIR}/src/app.css|text/css")
add_custom_command(
  OUTPUT ${WEB_ASSETS_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUT=${WEB_ASSETS_SOURCE} "-DASSETS=${WEB_ASSETS}"
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_web_assets.cmake
  DEPENDS ${WEB_OUT}/app.js ${WEB_DIR}/src/index.html ${WEB_DIR}/src/app.css
          ${CMAKE_SOURCE_DIR}/cmake/embed_web_assets.cmake
  COMMENT "Compiling the page into minihost"
  VERBATIM)
