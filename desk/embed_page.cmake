# cmake -DOUTPUT=page_assets.cpp -DPAGE_DIR=desk/page -P embed_page.cmake:
# writes the page's files into a C++ source as byte arrays, with their paths
# and types, at build time.
# FILE|PATH|TYPE; a text's type ends in "+utf8" for its "; charset=utf-8",
# which a CMake list cannot hold.
set(assets "index.html|/|text/html+utf8"
           "desk.css|/desk.css|text/css+utf8"
           "desk.js|/desk.js|text/javascript+utf8"
           "dom.js|/dom.js|text/javascript+utf8"
           "sheet.js|/sheet.js|text/javascript+utf8"
           "channel_csv.js|/channel_csv.js|text/javascript+utf8"
           "channel_tools.js|/channel_tools.js|text/javascript+utf8"
           "grid_keys.js|/grid_keys.js|text/javascript+utf8"
           "keys_help.js|/keys_help.js|text/javascript+utf8"
           "squelch_picker.js|/squelch_picker.js|text/javascript+utf8"
           "fleet.js|/fleet.js|text/javascript+utf8"
           "file_follow.js|/file_follow.js|text/javascript+utf8"
           "run_events.js|/run_events.js|text/javascript+utf8"
           "run_progress.js|/run_progress.js|text/javascript+utf8"
           "radiodesk.svg|/radiodesk.svg|image/svg+xml")
set(arrays "")
set(table "")
set(index 0)
foreach(asset IN LISTS assets)
  string(REPLACE "|" ";" parts "${asset}")
  list(GET parts 0 file)
  list(GET parts 1 path)
  list(GET parts 2 type)
  string(REPLACE "+utf8" "; charset=utf-8" type "${type}")
  file(READ "${PAGE_DIR}/${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "const char asset_${index}[] = {${bytes}'\\0'};\n")
  string(APPEND table "    {\"${path}\", \"${type}\", std::string_view(asset_${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Made by desk/embed_page.cmake from desk/page/: edit those files.
#include \"desk/page_assets.h\"

#include <array>

namespace {
${arrays}
const std::array<PageAsset, ${index}> ASSETS = {{
${table}}};
}  // namespace

const PageAsset* find_page_asset(std::string_view path) {
    for (const PageAsset& asset : ASSETS)
        if (asset.path == path) return &asset;
    return nullptr;
}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
