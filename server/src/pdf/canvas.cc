/*
 * Draws text, lines, boxes and images into a PDF held in memory by libharu. Callers work in
 * millimetres from the top left; each drawing method converts to points and flips y, because PDF
 * measures from the bottom left. Drawing goes to the current page, and text uses the last font
 * set. Library errors reach a callback that only records them; Check later turns the first one
 * into an exception, at the end of construction and in Save.
 */
#include "pdf/canvas.h"

#include <hpdf_doc.h>
#include <hpdf_fontdef.h>
#include <hpdf_streams.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumeno::pdf {
namespace {

// An inch is 72 points or 25.4 mm, so a 210 mm page is about 595.3 points wide.
constexpr double kPointsPerMm = 72.0 / 25.4;
// The slant of the italic faces (about 12 degrees), as Helvetica Oblique's.
constexpr double kItalicSlant = 0.21;

// `user` is the canvas given to HPDF_New, so a canvas must stay at its address while its document
// lives. It must not throw, as the caller is C code.
void OnError(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
  static_cast<Canvas*>(user)->RecordError(error, detail);
}

// The length test also covers the width and height that ImageSize reads from bytes 16 to 23.
bool IsPng(const std::string& b) {
  return b.size() > 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}
bool IsJpeg(const std::string& b) { return b.size() > 4 && b.compare(0, 3, "\xFF\xD8\xFF") == 0; }

// Maps 0..255 to the library's 0..1, so 51 becomes 0.2.
HPDF_REAL Channel(int value) { return static_cast<HPDF_REAL>(value) / 255.0f; }

// One TrueType face parsed from `bytes` into `doc`, embedded under the subset tag `tag`, as
// HPDF_LoadTTFontFromFile does with a file; the font's name in the document, or nullptr.
const char* LoadFace(HPDF_Doc doc, const std::string& bytes, const char* tag) {
  const auto size = static_cast<HPDF_UINT>(bytes.size());
  HPDF_Stream stream = HPDF_MemStream_New(doc->mmgr, size);
  if (stream == nullptr) return nullptr;
  if (HPDF_Stream_Write(stream, reinterpret_cast<const HPDF_BYTE*>(bytes.data()), size) !=
      HPDF_OK) {
    // Until a font definition takes it over, the stream is ours to free.
    HPDF_Stream_Free(stream);
    return nullptr;
  }
  // The font definition owns the stream from here (it reads the glyphs again when saving).
  HPDF_FontDef def = HPDF_TTFontDef_Load(doc->mmgr, stream, HPDF_TRUE);
  if (def == nullptr) return nullptr;
  if (HPDF_Doc_RegisterFontDef(doc, def) != HPDF_OK) return nullptr;  // freed by the library
  HPDF_TTFontDef_SetTagName(def, const_cast<char*>(tag));
  return def->base_font;
}

// The cast keeps bytes from 0x80 up from turning negative where char is signed.
unsigned Byte(const std::string& b, std::size_t at) { return static_cast<unsigned char>(b[at]); }
// High byte first: 0x01 0x2C is 300. There is no bounds check; callers make sure both bytes exist.
unsigned Be16(const std::string& b, std::size_t at) { return Byte(b, at) << 8 | Byte(b, at + 1); }

}  // namespace

FontFiles FontFilesIn(const std::string& folder) {
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return {base + "/DejaVuSans.ttf", base + "/DejaVuSans-Bold.ttf"};
}

// Empty means both files open. Only the first failure is named, and the contents are not looked
// at.
std::string CheckFontFiles(const FontFiles& files) {
  for (const std::string& path : {files.regular, files.bold}) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "font file not found: " + path;
  }
  return "";
}

// Throws when a file is missing or empty, so a result always holds bytes for both faces.
std::shared_ptr<const FontData> ReadFontData(const FontFiles& files) {
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    if (!in || bytes.str().empty()) throw std::runtime_error("font file not found: " + path);
    return bytes.str();
  };
  return std::make_shared<const FontData>(FontData{read(files.regular), read(files.bold)});
}

// The font bytes are copied into the document's own streams, so `fonts` need not outlive this
// call.
Canvas::Canvas(const FontData& fonts, double width, double height)
    : width_(width), height_(height) {
  doc_ = HPDF_New(OnError, this);
  if (doc_ == nullptr) throw std::runtime_error("cannot start a PDF document");
  HPDF_SetCompressionMode(doc_, HPDF_COMP_ALL);
  // Must come before HPDF_GetFont, which knows the "UTF-8" encoding only after this.
  HPDF_UseUTFEncodings(doc_);
  HPDF_SetInfoAttr(doc_, HPDF_INFO_CREATOR, "Lumeno");
  // The tags libharu gives the first and second TrueType font of a document.
  const char* regular = LoadFace(doc_, fonts.regular, "HPDFAA");
  const char* bold = LoadFace(doc_, fonts.bold, "HPDFAB");
  if (regular != nullptr) regular_ = HPDF_GetFont(doc_, regular, "UTF-8");
  if (bold != nullptr) bold_ = HPDF_GetFont(doc_, bold, "UTF-8");
  if (regular_ == nullptr || bold_ == nullptr) {
    // The destructor does not run when a constructor throws.
    HPDF_Free(doc_);
    throw std::runtime_error("cannot load the PDF fonts");
  }
  AddPage();
  Check("starting the document");
}

Canvas::~Canvas() { HPDF_Free(doc_); }

// Keeps the first error, since later ones may only follow from it.
void Canvas::RecordError(HPDF_STATUS error, HPDF_STATUS detail) {
  if (error_ != HPDF_OK) return;
  error_ = error;
  detail_ = detail;
}

void Canvas::Check(const char* what) {
  if (error_ == HPDF_OK) return;
  char code[48];
  std::snprintf(code, sizeof code, "0x%04X/%u", static_cast<unsigned>(error_),
                static_cast<unsigned>(detail_));
  throw std::runtime_error(std::string("PDF library error ") + code + " while " + what);
}

// The new page becomes the current one.
void Canvas::AddPage() {
  HPDF_Page page = HPDF_AddPage(doc_);
  HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(width_ * kPointsPerMm));
  HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height_ * kPointsPerMm));
  pages_.push_back(page);
  current_ = static_cast<int>(pages_.size()) - 1;
}

// Resizes every page, but what is already drawn keeps its distance from the bottom edge, because y
// was converted with the old height. Set the height before drawing.
void Canvas::SetHeight(double height) {
  height_ = height;
  for (HPDF_Page page : pages_) {
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height_ * kPointsPerMm));
  }
}

// Pages count from 1 here and from 0 in `current_`. A number out of range leaves the page as it
// is.
void Canvas::SetPage(int n) {
  if (n >= 1 && n <= PageCount()) current_ = n - 1;
}

void Canvas::Font(double size, Style style, Rgb color) {
  size_ = size;
  style_ = style;
  color_ = color;
}

// There is no italic face: Text slants the upright one, so italic text measures the same as
// upright.
HPDF_Font Canvas::FontFor(Style style) const {
  return style == Style::kBold || style == Style::kBoldItalic ? bold_ : regular_;
}

double Canvas::TextWidth(const std::string& text) const { return TextWidth(text, style_, size_); }

double Canvas::TextWidth(const std::string& text, Style style, double size) const {
  if (text.empty()) return 0;
  const HPDF_TextWidth w =
      HPDF_Font_TextWidth(FontFor(style), reinterpret_cast<const HPDF_BYTE*>(text.data()),
                          static_cast<HPDF_UINT>(text.size()));
  // The library answers in thousandths of the font size: 2500 at size 10 is 25 points, or about
  // 8.8 mm.
  return w.width * size / 1000.0 / kPointsPerMm;
}

// `y` is the baseline, and `x` the left end, centre or right end by `align`. Text 30 mm wide set
// right at 190 starts at 160.
void Canvas::Text(const std::string& text, double x, double y, Align align) {
  if (text.empty()) return;
  if (align != Align::kLeft) {
    const double w = TextWidth(text);
    x -= align == Align::kRight ? w : w / 2;
  }
  HPDF_Page page = pages_[current_];
  const bool italic = style_ == Style::kItalic || style_ == Style::kBoldItalic;
  HPDF_Page_BeginText(page);
  HPDF_Page_SetFontAndSize(page, FontFor(style_), static_cast<HPDF_REAL>(size_));
  HPDF_Page_SetRGBFill(page, Channel(color_.r), Channel(color_.g), Channel(color_.b));
  // The third number shifts points sideways in proportion to their height above the baseline,
  // which makes the slant. The last two place the text: y = 20 on a 297 mm page is 277 mm from the
  // bottom.
  HPDF_Page_SetTextMatrix(page, 1, 0, italic ? static_cast<HPDF_REAL>(kItalicSlant) : 0, 1,
                          static_cast<HPDF_REAL>(x * kPointsPerMm),
                          static_cast<HPDF_REAL>((height_ - y) * kPointsPerMm));
  HPDF_Page_ShowText(page, text.c_str());
  HPDF_Page_EndText(page);
}

void Canvas::Rule(double x1, double y, double x2, double width, Rgb color) {
  HPDF_Page page = pages_[current_];
  // Width and colour must be set before MoveTo, as libharu refuses them once a path has begun.
  HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(width * kPointsPerMm));
  HPDF_Page_SetRGBStroke(page, Channel(color.r), Channel(color.g), Channel(color.b));
  const auto py = static_cast<HPDF_REAL>((height_ - y) * kPointsPerMm);
  HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(x1 * kPointsPerMm), py);
  HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(x2 * kPointsPerMm), py);
  HPDF_Page_Stroke(page);
}

// `y` is the top edge, while PDF places a rectangle by its lower left corner, hence the extra `-
// h`: y = 20 and h = 10 on a 297 mm page give 267 mm.
void Canvas::FillRect(double x, double y, double w, double h, Rgb color) {
  HPDF_Page page = pages_[current_];
  HPDF_Page_SetRGBFill(page, Channel(color.r), Channel(color.g), Channel(color.b));
  HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x * kPointsPerMm),
                      static_cast<HPDF_REAL>((height_ - y - h) * kPointsPerMm),
                      static_cast<HPDF_REAL>(w * kPointsPerMm),
                      static_cast<HPDF_REAL>(h * kPointsPerMm));
  HPDF_Page_Fill(page);
}

// Stretches the image to exactly w by h; FitImage in pdf/blocks.h works out a size that keeps
// proportions. The format is told by the leading bytes, and false means nothing was drawn.
bool Canvas::DrawImage(const std::string& bytes, double x, double y, double w, double h) {
  const auto* data = reinterpret_cast<const HPDF_BYTE*>(bytes.data());
  const auto size = static_cast<HPDF_UINT>(bytes.size());
  HPDF_Image image = nullptr;
  if (IsPng(bytes)) {
    image = HPDF_LoadPngImageFromMem(doc_, data, size);
  } else if (IsJpeg(bytes)) {
    image = HPDF_LoadJpegImageFromMem(doc_, data, size);
  }
  if (image == nullptr) {
    // An unreadable image is left out; the document itself is fine.
    error_ = HPDF_OK;
    // libharu keeps its own error state and would refuse later calls on the document until it is
    // reset.
    HPDF_ResetError(doc_);
    return false;
  }
  HPDF_Page_DrawImage(pages_[current_], image, static_cast<HPDF_REAL>(x * kPointsPerMm),
                      static_cast<HPDF_REAL>((height_ - y - h) * kPointsPerMm),
                      static_cast<HPDF_REAL>(w * kPointsPerMm),
                      static_cast<HPDF_REAL>(h * kPointsPerMm));
  return true;
}

// Width and height in pixels from the header alone, without decoding. {0, 0} means unknown.
std::pair<double, double> Canvas::ImageSize(const std::string& b) {
  if (IsPng(b)) {
    auto be32 = [&](std::size_t at) { return double(Be16(b, at)) * 65536 + Be16(b, at + 2); };
    return {be32(16), be32(20)};
  }
  if (!IsJpeg(b)) return {0, 0};
  // Skips the two-byte start marker, then walks from segment to segment until one describes the
  // frame.
  std::size_t at = 2;
  while (at + 9 < b.size()) {
    if (Byte(b, at) != 0xFF) return {0, 0};
    const unsigned marker = Byte(b, at + 1);
    // A marker may be preceded by extra 0xFF fill bytes.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // 0xC4, 0xC8 and 0xCC lie in the frame range but are not frame headers.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    // The frame stores height before width.
    if (frame) return {double(Be16(b, at + 7)), double(Be16(b, at + 5))};
    // The stored length counts its own two bytes but not the marker's, so a length of 16 moves on
    // by 18.
    at += 2 + Be16(b, at + 2);
  }
  return {0, 0};
}

std::string Canvas::Save() {
  // An error recorded during any earlier drawing call surfaces here, before anything is written.
  Check("drawing");
  if (HPDF_SaveToStream(doc_) != HPDF_OK) Check("saving");
  std::string out(HPDF_GetStreamSize(doc_), '\0');
  HPDF_UINT32 size = static_cast<HPDF_UINT32>(out.size());
  // `size` goes in as the room available and comes back as the bytes read, to which the string is
  // then cut.
  HPDF_ReadFromStream(doc_, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
  out.resize(size);
  Check("reading the document");
  return out;
}

}  // namespace lumeno::pdf
