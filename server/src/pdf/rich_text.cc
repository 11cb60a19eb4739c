/*
 * Turns stored notes into styled lines in two steps: Parse builds a tree of Node, then the tree is
 * flattened. Parse also reports whether a kMeaningful tag appeared, and that flag alone chooses
 * how: without it the text keeps its own line breaks, with it LineBuilder collapses whitespace and
 * only tags break lines. Entities are decoded after the tags have been split off, so an escaped
 * "&lt;" prints as a character and cannot start a tag.
 */
#include "pdf/rich_text.h"

#include <cctype>
#include <memory>
#include <set>
#include <string_view>

namespace lumeno::pdf {
namespace {

struct Node {
  std::string tag;   // empty for text
  std::string text;  // text nodes only, entities decoded
  std::vector<std::unique_ptr<Node>> children;
};

const std::set<std::string_view> kMeaningful = {"p", "strong", "b",  "em", "i",
                                                "u", "ul",     "ol", "li", "br"};
const std::set<std::string_view> kVoid = {"br",     "img",   "hr",   "input", "meta",
                                          "link",   "area",  "base", "col",   "embed",
                                          "source", "track", "wbr",  "param"};

void AppendUtf8(std::string& out, unsigned long cp) {
  // Zero, surrogate halves and values past 0x10FFFF become the replacement character U+FFFD, so
  // the bytes written are valid UTF-8.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For nbsp, 0xA0: the upper bits give 0xC0 | 2 = 0xC2, the lower six give 0x80 | 0x20 = 0xA0.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string DecodeEntities(std::string_view in) {
  static const std::pair<std::string_view, unsigned long> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '&') {
      out += in[i];
      continue;
    }
    const std::size_t semi = in.find(';', i);
    // The semicolon must come within 10 bytes of the ampersand. This leaves at most 8 decimal or 7
    // hex digits, so std::stoul below cannot overflow even a 32-bit unsigned long.
    if (semi == std::string_view::npos || semi - i > 10) {
      out += '&';
      continue;
    }
    const std::string_view name = in.substr(i + 1, semi - i - 1);
    bool decoded = false;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits(name.substr(hex ? 2 : 1));
      // Checked before the conversion because std::stoul throws when there are no digits, accepts
      // a sign and stops silently at the first wrong character.
      const bool valid = !digits.empty() &&
                         digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
                             std::string::npos;
      if (valid) {
        AppendUtf8(out, std::stoul(digits, nullptr, hex ? 16 : 10));
        decoded = true;
      }
    } else {
      for (const auto& [n, cp] : kNamed) {
        if (name == n) {
          AppendUtf8(out, cp);
          decoded = true;
        }
      }
    }
    if (decoded) {
      // The loop's own step then passes the semicolon. For an unknown name i stays on the
      // ampersand, so the rest follows as plain text.
      i = semi;
    } else {
      out += '&';
    }
  }
  return out;
}

std::string Lower(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads `source` into a tree. `has_markup` tells whether any meaningful element appeared.
std::unique_ptr<Node> Parse(std::string_view source, bool* has_markup) {
  auto root = std::make_unique<Node>();
  root->tag = "#root";
  // The path of elements still open, root first. The pointers are borrowed from the tree that root
  // owns; new nodes go under the last one.
  std::vector<Node*> open = {root.get()};
  auto add_text = [&](std::string_view raw) {
    if (raw.empty()) return;
    auto text = std::make_unique<Node>();
    text->text = DecodeEntities(raw);
    open.back()->children.push_back(std::move(text));
  };
  auto close = [&](const std::string& tag) {
    // Stops before index 0, so the root never closes. Closing an outer element also closes what is
    // open inside it, and a closing tag without a match changes nothing.
    for (std::size_t i = open.size(); i-- > 1;) {
      if (open[i]->tag == tag) {
        open.resize(i);
        return;
      }
    }
  };
  std::size_t i = 0;
  while (i < source.size()) {
    const std::size_t lt = source.find('<', i);
    if (lt == std::string_view::npos) {
      add_text(source.substr(i));
      break;
    }
    add_text(source.substr(i, lt - i));
    if (source.substr(lt, 4) == "<!--") {
      const std::size_t end = source.find("-->", lt + 4);
      i = end == std::string_view::npos ? source.size() : end + 3;
      continue;
    }
    const bool closing = lt + 1 < source.size() && source[lt + 1] == '/';
    std::size_t p = lt + (closing ? 2 : 1);
    if (p >= source.size() || !std::isalpha(static_cast<unsigned char>(source[p]))) {
      if (p < source.size() && (source[p] == '!' || source[p] == '?')) {
        const std::size_t end = source.find('>', p);
        i = end == std::string_view::npos ? source.size() : end + 1;
      } else {
        add_text("<");  // a lone "<" is text
        i = lt + 1;
      }
      continue;
    }
    std::size_t name_end = p;
    while (
        name_end < source.size() &&
        (std::isalnum(static_cast<unsigned char>(source[name_end])) || source[name_end] == '-')) {
      ++name_end;
    }
    const std::string tag = Lower(source.substr(p, name_end - p));
    // Skip the attributes, honouring quotes so that a ">" inside one does not end the tag.
    std::size_t end = name_end;
    char quote = 0;
    while (end < source.size() && (quote != 0 || source[end] != '>')) {
      if (quote != 0 && source[end] == quote) {
        quote = 0;
      } else if (quote == 0 && (source[end] == '"' || source[end] == '\'')) {
        quote = source[end];
      }
      ++end;
    }
    i = end < source.size() ? end + 1 : source.size();
    // A closing tag counts as well, so a single stray one is enough to send the whole text down
    // the markup path.
    if (kMeaningful.contains(tag)) *has_markup = true;
    if (closing) {
      close(tag);
      continue;
    }
    // The contents are passed over unparsed, so tags inside them are not read. Without a closing
    // tag the rest of the source is dropped.
    if (tag == "script" || tag == "style") {
      const std::string closer = "</" + tag;
      std::size_t at = i;
      while (at < source.size() && Lower(source.substr(at, closer.size())) != closer) ++at;
      const std::size_t gt = source.find('>', at);
      i = gt == std::string_view::npos ? source.size() : gt + 1;
      continue;
    }
    if (tag == "li") {
      // A new item ends the previous one of the same list.
      for (std::size_t k = open.size(); k-- > 1;) {
        // Meeting the list first means that an open item further out belongs to an outer list and
        // has to stay open.
        if (open[k]->tag == "ul" || open[k]->tag == "ol") break;
        if (open[k]->tag == "li") {
          open.resize(k);
          break;
        }
      }
    }
    // A paragraph opened directly inside another ends the earlier one, so unclosed paragraphs
    // become siblings.
    if (tag == "p" && open.back()->tag == "p") open.pop_back();
    auto element = std::make_unique<Node>();
    element->tag = tag;
    // Taken before the move below, which leaves element null.
    Node* raw = element.get();
    open.back()->children.push_back(std::move(element));
    const bool self_closed = end > 0 && end < source.size() && source[end - 1] == '/';
    // An element without contents must not be opened, or the text after it would become its child;
    // under br that text would be lost, as Visit does not descend there.
    if (!kVoid.contains(tag) && !self_closed) open.push_back(raw);
  }
  return root;
}

void CollectText(const Node& node, std::string& out) {
  if (node.tag.empty()) out += node.text;
  for (const auto& child : node.children) CollectText(*child, out);
}

// Numbering shared by the items of one list. Each nested list has its own, so an inner list starts
// again at 1 and the outer one goes on where it was.
struct ListState {
  bool ordered = false;
  int count = 0;
};

class LineBuilder {
 public:
  std::vector<RichLine> lines;

  // Walks the tree depth first. Style and indent are passed by value, so what an element changes
  // ends with it; list is a pointer so that sibling items raise the same count.
  void Visit(const Node& node, TextRun style, double indent, bool in_item, ListState* list) {
    if (node.tag.empty()) return AddText(node.text, style, indent);
    auto children = [&](TextRun next, double next_indent, bool next_item, ListState* next_list) {
      for (const auto& child : node.children) {
        Visit(*child, next, next_indent, next_item, next_list);
      }
    };
    const std::string& tag = node.tag;
    if (tag == "strong" || tag == "b") {
      style.bold = true;
    } else if (tag == "em" || tag == "i") {
      style.italic = true;
    } else if (tag == "u") {
      style.underline = true;
    } else if (tag == "br") {
      return StartLine(indent, "");
    } else if (tag == "p") {
      // The first paragraph needs no break before it, and one inside an item stays on the line
      // that already carries the marker.
      if (!lines.empty() && !in_item) StartLine(indent, "");
    } else if (tag == "ul" || tag == "ol") {
      ListState state{tag == "ol", 0};
      return children(style, indent + 5, false, &state);
    } else if (tag == "li") {
      // An item outside any list gets a state of its own, so it prints a bullet, and adds the 5 mm
      // that the list would have added.
      ListState loose;
      ListState& state = list != nullptr ? *list : loose;
      state.count += 1;
      const double item_indent = list != nullptr ? indent : indent + 5;
      StartLine(item_indent, state.ordered ? std::to_string(state.count) + ". " : "\u2022  ");
      return children(style, item_indent, true, list);
    }
    children(style, indent, in_item, list);
  }

 private:
  void StartLine(double indent, std::string prefix) {
    lines.push_back({indent, std::move(prefix), {}});
    current_ = &lines.back();
  }

  void AddText(const std::string& raw, const TextRun& style, double indent) {
    std::string text;
    for (char c : raw) {
      const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
      if (space) {
        if (text.empty() || text.back() != ' ') text += ' ';
      } else {
        text += c;
      }
    }
    if (text.empty()) return;
    // Whitespace alone is dropped while the line has no runs yet. After a run it is kept, since it
    // may be the space between two styled words.
    if (text == " " && (current_ == nullptr || current_->runs.empty())) return;
    if (current_ == nullptr) StartLine(indent, "");
    if (current_->runs.empty() && text.front() == ' ') text.erase(0, 1);
    TextRun run = style;
    run.text = std::move(text);
    current_->runs.push_back(std::move(run));
  }

  RichLine* current_ = nullptr;  // points into `lines`; refreshed after every push_back
};

}  // namespace

std::vector<RichLine> RichTextLines(const std::string& source) {
  bool has_markup = false;
  const auto root = Parse(source, &has_markup);
  std::vector<RichLine> lines;
  if (!has_markup) {
    std::string text;
    CollectText(*root, text);
    std::string line;
    auto flush = [&] {
      RichLine out;
      // An empty line still gives a RichLine, without runs, so blank lines in the text survive.
      if (!line.empty()) out.runs.push_back({line, false, false, false});
      lines.push_back(std::move(out));
      line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r') {
        // A carriage return and newline pair counts as one break; a carriage return alone is a
        // break too.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        flush();
      } else if (text[i] == '\n') {
        flush();
      } else {
        line += text[i];
      }
    }
    // The last line has no break after it to flush it. An empty source therefore gives one line
    // without runs, and "a\n" gives two lines.
    flush();
    return lines;
  }
  LineBuilder builder;
  for (const auto& child : root->children) builder.Visit(*child, {}, 0, false, nullptr);
  // A member is not moved on return by itself; without std::move the lines would be copied.
  return std::move(builder.lines);
}

}  // namespace lumeno::pdf
