#pragma once

// A thin drawing surface over libharu in the units the templates use: millimetres from the top
// left of the page, font sizes in points, colours as RGB 0-255. Text is UTF-8 in an embedded
// TrueType font (regular and bold; italics are the same faces slanted), so cedi signs and names in
// any Latin, Greek or Cyrillic script print. One Canvas is one document; not thread-safe, but
// separate Canvases may be used on separate threads.

#include <hpdf.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/render_model.h"

namespace lumeno::pdf {

enum class Style { kNormal, kBold, kItalic, kBoldItalic };
enum class Align { kLeft, kCenter, kRight };

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kGrey{128, 128, 128};

// The two font files of the embedded family.
struct FontFiles {
  std::string regular;
  std::string bold;
};
// The files in `folder` (DejaVu Sans, as Debian's fonts-dejavu-core installs them).
FontFiles FontFilesIn(const std::string& folder);
// Empty when both files are readable; otherwise says which one is missing.
std::string CheckFontFiles(const FontFiles& files);

// The contents of the two font files, read once and shared, read-only, by every document drawn
// with them: each document parses its own copy.
struct FontData {
  std::string regular;
  std::string bold;
};
// Reads both files; throws std::runtime_error saying which one cannot be read.
std::shared_ptr<const FontData> ReadFontData(const FontFiles& files);

class Canvas {
 public:
  // A new document with one page of `width` x `height`; throws std::runtime_error when the fonts
  // cannot be loaded.
  Canvas(const FontData& fonts, double width, double height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  double width() const { return width_; }
  double height() const { return height_; }
  // Gives the document's one page a new height; only before anything is drawn (a page sized by
  // measuring its text first).
  void SetHeight(double height);

  // Appends a page of the same size and draws on it from now on.
  void AddPage();
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Draws on page `n` (from 1) from now on.
  void SetPage(int n);
  int CurrentPage() const { return current_ + 1; }

  void Font(double size, Style style = Style::kNormal, Rgb color = kBlack);
  // Text with its baseline at `y`.
  void Text(const std::string& text, double x, double y, Align align = Align::kLeft);
  double TextWidth(const std::string& text) const;
  double TextWidth(const std::string& text, Style style, double size) const;
  double FontSize() const { return size_; }

  void Rule(double x1, double y, double x2, double width, Rgb color);
  void FillRect(double x, double y, double w, double h, Rgb color);
  // A PNG or JPEG image (recognised by content); false, with nothing drawn, for anything else or
  // an image the library cannot read.
  bool DrawImage(const std::string& bytes, double x, double y, double w, double h);
  // The natural size in pixels of a PNG or JPEG, or 0 x 0 when unknown.
  static std::pair<double, double> ImageSize(const std::string& bytes);

  // The finished PDF; throws std::runtime_error when the library reported an error while drawing.
  std::string Save();

  // For the error callback.
  void RecordError(HPDF_STATUS error, HPDF_STATUS detail);

 private:
  HPDF_Font FontFor(Style style) const;
  void Check(const char* what);

  HPDF_Doc doc_ = nullptr;
  HPDF_Font regular_ = nullptr;
  HPDF_Font bold_ = nullptr;
  std::vector<HPDF_Page> pages_;
  int current_ = 0;
  double width_ = 0;
  double height_ = 0;
  double size_ = 10;
  Style style_ = Style::kNormal;
  Rgb color_ = kBlack;
  HPDF_STATUS error_ = HPDF_OK;
  HPDF_STATUS detail_ = HPDF_OK;
};

}  // namespace lumeno::pdf
