#include "front_end/records/language_file.h"

#include "engine/core/number_text.h"

namespace {

// The key as it may be quoted in a message: at most 40 bytes, line breaks shown as \n and \r.
std::string Quoted(std::string_view key) {
  std::string out = "\"";
  for (size_t i = 0; i < key.size() && i < 40; ++i) {
    if (key[i] == '\n') {
      out += "\\n";
    } else if (key[i] == '\r') {
      out += "\\r";
    } else {
      out.push_back(key[i]);
    }
  }
  if (key.size() > 40) out += "...";
  return out + "\"";
}

}  // namespace

bool ReadLanguageTable(std::string_view text, std::string_view file, LanguageTable& table,
                       LanguageFileError& error) {
  // Where each key was first met, for the message about a repeat. A language file is read once per
  // language change, so the extra map costs nothing that matters.
  std::unordered_map<std::string_view, int> firstLine;
  size_t pos = 0;
  int line = 0;
  while (pos < text.size()) {
    ++line;
    const size_t end = text.find_first_of("\r\n", pos);
    const std::string_view content =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos) {
      pos = text.size();
    } else {
      pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }

    const size_t comma = content.find(',');
    if (comma == std::string_view::npos) {
      error.file = std::string(file);
      error.line = line;
      error.message = std::string(file) + ", line " + engine::IntToText(line) +
                      (content.empty() ? ": an empty line (every line needs a key, a comma and a value)"
                                       : ": no comma between key and value");
      return false;
    }
    const std::string_view key = content.substr(0, comma);
    auto [it, inserted] = table.emplace(std::string(key), std::string(content.substr(comma + 1)));
    if (!inserted) {
      auto first = firstLine.find(key);
      error.file = std::string(file);
      error.line = line;
      error.message =
          std::string(file) + ", line " + engine::IntToText(line) + ": the key " + Quoted(key) +
          " is repeated" +
          (first != firstLine.end() ? " (first on line " + engine::IntToText(first->second) + ")" : "");
      return false;
    }
    firstLine.emplace(std::string_view(it->first), line);
  }
  return true;
}
