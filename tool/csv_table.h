// A CSV file as the spreadsheet and cloning tools write it: a header line of
// column names, then rows; cells quoted or not, line breaks inside quotes,
// CRLF or LF, a UTF-8 byte order mark, and '#' comment lines taken.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
    std::size_t line = 0;  // where the row starts in the file, from 1
    std::vector<std::string> cells;
};

struct CsvTable {
    std::vector<std::string> header;  // the column names, without quotes or surrounding spaces
    std::size_t header_line = 0;
    std::vector<CsvRow> rows;
};

// False with the problem ("LINE: what is wrong") when the text is no CSV a
// tool wrote: a quote never closed, text after a closing quote, a row with
// more cells than the header, no header, a UTF-16 file. Blank lines are
// skipped; a row with fewer cells than the header has the others empty.
// Cells lose the spaces and tabs around them.
bool read_csv_table(std::string_view text, CsvTable& table, std::string& problem);

// The cell as a CSV line holds it: quoted when it holds a comma, a quote or a
// line break, quotes doubled.
std::string csv_cell(std::string_view text);
