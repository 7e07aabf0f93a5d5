// The page's files (HTML, CSS, JavaScript, the icon), put into the program
// when it is built (desk/embed_page.cmake), so that the desk needs no file
// beside it and loads nothing from anywhere else.
#pragma once

#include <string_view>

struct PageAsset {
    std::string_view path;  // as the page asks for it: "/", "/desk.js"
    std::string_view type;  // its Content-Type
    std::string_view body;
};

// The asset of that path, or nullptr.
const PageAsset* find_page_asset(std::string_view path);
