// zedocpdf SOURCE_DIR OUTPUT_DIR
// Writes each text source NAME.txt of SOURCE_DIR as OUTPUT_DIR/NAME.pdf: a plain PDF 1.4 of A4
// pages in Helvetica, the first line as the title, long lines wrapped. A file is rewritten only
// when its content changes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Page sizes, margins and line steps are in PDF points, 1/72 inch, with y counted up from the
// bottom edge.
constexpr int kPageWidth = 595;
constexpr int kPageHeight = 842;
constexpr int kMargin = 56;
constexpr int kLineHeight = 16;
// Counted in bytes of the source line, not in measured width, although Helvetica's letters differ
// in width.
constexpr std::size_t kWrapColumn = 88;

std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // getline strips only the newline, so a CRLF source would otherwise keep a carriage return
        // on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Wrap(const std::string& line) {
    std::vector<std::string> out;
    std::string rest = line;
    while (rest.size() > kWrapColumn) {
        // The search starts at index 88 itself, so a space right after 88 characters still gives a
        // full piece of 88.
        std::size_t cut = rest.rfind(' ', kWrapColumn);
        if (cut == std::string::npos || cut == 0) cut = kWrapColumn;
        out.push_back(rest.substr(0, cut));
        rest = rest.substr(std::min(rest.size(), cut + 1));
    }
    // An empty line comes out as one empty piece, which keeps blank lines as vertical space on the
    // page.
    out.push_back(rest);
    return out;
}

// A PDF string literal: parentheses and backslashes escaped, anything outside printable ASCII
// dropped.
std::string Literal(const std::string& text) {
    std::string out = "(";
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        // Bytes of 0x80 and up fail this test whether char is signed or not, so a UTF-8 accented
        // letter vanishes whole; tabs go too.
        if (c >= 0x20 && c < 0x7F) out += c;
    }
    return out + ")";
}

std::string PageContent(const std::vector<std::string>& lines, bool first) {
    std::ostringstream s;
    s << "BT\n";
    int y = kPageHeight - kMargin;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool title = first && i == 0;
        // Tm sets an absolute position, so no line depends on where the one before it ended.
        s << "/F1 " << (title ? 20 : 11) << " Tf\n1 0 0 1 " << kMargin << ' ' << y << " Tm\n"
          << Literal(lines[i]) << " Tj\n";
        y -= title ? 2 * kLineHeight : kLineHeight;
    }
    s << "ET\n";
    return s.str();
}

// The result depends on the lines alone, with no date or identifier in it; WriteIfChanged relies
// on this to recognise an unchanged document.
std::string MakePdf(const std::vector<std::string>& source) {
    std::vector<std::string> lines;
    for (const std::string& line : source)
        for (const std::string& part : Wrap(line)) lines.push_back(part);
    // (842 - 112) / 16 gives 45 steps; one is held back for the title's double step, leaving 44
    // lines on each full page.
    const std::size_t perPage = (kPageHeight - 2 * kMargin) / kLineHeight - 1;
    std::vector<std::vector<std::string>> pages;
    // The empty test makes an empty source yield one blank page, and the clamps keep the last,
    // shorter page within the lines.
    for (std::size_t i = 0; i < lines.size() || pages.empty(); i += perPage)
        pages.emplace_back(lines.begin() + std::min(i, lines.size()),
                           lines.begin() + std::min(i + perPage, lines.size()));

    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content per page.
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // Page p is object 4 + 2p and its content 5 + 2p, so two pages are 4 and 6 with contents 5 and
    // 7. These numbers hold only while the push order stays as it is.
    for (std::size_t p = 0; p < pages.size(); ++p) kids += std::to_string(4 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (std::size_t p = 0; p < pages.size(); ++p) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kPageWidth) + ' ' +
                          std::to_string(kPageHeight) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(5 + 2 * p) + " 0 R >>");
        const std::string content = PageContent(pages[p], p == 0);
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }

    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so that the offset points at its number.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The count includes entry 0, the head of the free list, hence one more than the objects.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        // The format requires entries of exactly 20 bytes, so the space before the newline must
        // stay.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Returns true also when nothing needed writing; false means the temporary could not be written or
// renamed.
bool WriteIfChanged(const fs::path& path, const std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    const std::string old{std::istreambuf_iterator<char>(in), {}};
    if (in.is_open() && old == bytes) return true;
    fs::create_directories(path.parent_path());
    // Beside the target, so that the rename stays within one directory.
    const fs::path temporary = path.string() + ".tmp";
    {
        // Binary mode keeps newlines as single bytes, which the recorded offsets count on; the
        // block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary);
        out << bytes;
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zedocpdf SOURCE_DIR OUTPUT_DIR\n";
        return 2;
    }
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(argv[1]))
        if (entry.path().extension() == ".txt") sources.push_back(entry.path());
    // Directory order is unspecified; sorting makes the processing order, and so the file a
    // failure stops at, repeatable.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& source : sources) {
        const fs::path target = fs::path(argv[2]) / (source.stem().string() + ".pdf");
        if (!WriteIfChanged(target, MakePdf(ReadLines(source)))) {
            std::cerr << "zedocpdf: cannot write " << target << "\n";
            return 1;
        }
    }
    return 0;
}
