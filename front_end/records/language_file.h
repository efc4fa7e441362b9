#pragma once
// The language file format: plain text, one "key,value" pair per line.
//
//   - lines end with a line feed, a carriage return, or a carriage return and a line feed; the last
//     line may lack an ending (a text that ends with an ending has no empty line after it);
//   - the key is everything before the first comma of the line, the value everything after it
//     (further commas included); nothing is trimmed;
//   - there are no comments, escapes or blank lines: a backslash and an n stay two characters;
//   - every key occurs once.
//
// A line without a comma (a blank line included) or with a key met before is an authoring error:
// reading stops there, and the pairs of the lines above stay in the table.

#include <string>
#include <string_view>
#include <unordered_map>

// An authoring error found in a language resource.
struct LanguageFileError {
  std::string file;     // resource path, such as "Languages/german"
  int line = 0;         // counted from 1; 0 when the whole resource is missing
  std::string message;  // one line naming the file and the line
};

using LanguageTable = std::unordered_map<std::string, std::string>;

// Adds the pairs of `text` to `table`. Returns true when every line was read; otherwise fills
// `error` (naming `file`) and returns false, leaving the pairs read before the faulty line.
bool ReadLanguageTable(std::string_view text, std::string_view file, LanguageTable& table,
                       LanguageFileError& error);
