#pragma once

// Notes and terms as printable lines. The stored text is data from users and other devices: it is
// read with a small tolerant HTML reader that never runs or loads anything. Only p, strong, b, em,
// i, u, ul, ol, li and br mean something; every other element passes its text on, except script
// and style, whose contents are dropped. Unclosed and stray tags are tolerated.

#include <string>
#include <vector>

namespace lumeno::pdf {

struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const TextRun&) const = default;
};

struct RichLine {
  double indent = 0;   // millimetres right of the text's left edge
  std::string prefix;  // a list marker that ends at the indent
  std::vector<TextRun> runs;
};

// Text without markup keeps its own line breaks; markup gives styled runs, paragraph and line
// breaks, and list items indented by 5 with "•  " or "1. " markers.
std::vector<RichLine> RichTextLines(const std::string& source);

}  // namespace lumeno::pdf
