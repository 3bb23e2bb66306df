/*
 * Builds small, valid PNG and PDF files in memory as byte strings. make_png fills raw RGB
 * scanlines and wraps them in stored deflate blocks with zlib_stored. It frames each part through
 * chunk, which appends the length, type, data and a crc32 over the type and data. put32 writes
 * every length and checksum with the most significant byte first. make_pdf lays out one text
 * stream and five numbered objects, and records each object's byte offset so that the
 * cross-reference table and startxref point at the right places.
 */
#include "seed/demo_files.h"

#include <array>

namespace seed {
namespace {

// Computes a reflected CRC-32 over data[from..end), which is the checksum a PNG chunk carries, and
// builds the lookup table once, on the first call. Starting at `from` lets chunk checksum the type
// and data it has already appended to the whole PNG string without copying them.
std::uint32_t crc32(const std::string& data, std::size_t from) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = from; i < data.size(); ++i) c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Appends v as four bytes, most significant first; for example, 300 becomes 00 00 01 2C.
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// The CRC starts at `start`, after the length field, so it covers only the type and the data. An
// empty chunk such as IEND still gets four length bytes, the type, and a CRC of the type alone.
void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    auto start = png.size();
    png += type;
    png += data;
    put32(png, crc32(png, start));
}

// zlib stream of stored (uncompressed) deflate blocks: simple and valid.
std::string zlib_stored(const std::string& raw) {
    std::string out = "\x78\x01";
    std::size_t pos = 0;
    // The do-while always writes at least one block, so empty input still yields one final block
    // of length 0. A block holds at most 65535 bytes, so 100000 raw bytes become a not-last block
    // of 65535 and a last block of 34465.
    do {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        // The block length goes low byte first, followed by its ones' complement, also low byte
        // first.
        out += static_cast<char>(n & 0xff);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xff);
        out += static_cast<char>((~n >> 8) & 0xff);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // Computes the Adler-32 of the uncompressed data, which is appended big-endian as the stream's
    // trailer.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

}  // namespace

std::string make_png(int width, int height, Rgb top, Rgb bottom) {
    std::string raw;
    // Each scanline is one filter byte plus three bytes per pixel, so a 4x2 image needs 2*(4*3+1)
    // = 26 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // filter: none
        for (int x = 0; x < width; ++x) {
            auto mix = [&](std::uint8_t a, std::uint8_t b) {
                // Blends linearly by row. With a=0, b=200 and height 101, row 50 gives
                // 0+200*50/100 = 100. The bytes promote to int, so a darker bottom gives a
                // negative step, and max(1, …) keeps a one-row image from dividing by zero.
                int v = a + (b - a) * y / std::max(1, height - 1);
                // Pixels where (x+y)/24 is a multiple of 4 (x+y from 0 to 23, 96 to 119, and so
                // on) are raised by 40, capped at 255, and together they form the diagonal band.
                bool band = ((x + y) / 24) % 4 == 0;
                return static_cast<char>(band ? std::min(255, v + 40) : v);
            };
            raw += mix(top.r, bottom.r);
            raw += mix(top.g, bottom.g);
            raw += mix(top.b, bottom.b);
        }
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", "");
    return png;
}

std::string make_pdf(const std::vector<std::string>& lines) {
    // Starts the text cursor at (72, 760) with 18-unit leading; after each line is shown, T* moves
    // down one line.
    std::string text = "BT /F1 14 Tf 72 760 Td 18 TL\n";
    for (const auto& line : lines) {
        std::string escaped;
        for (char c : line) {
            // Parentheses and backslashes are escaped because they delimit PDF literal strings.
            if (c == '(' || c == ')' || c == '\\') escaped += '\\';
            escaped += c;
        }
        text += "(" + escaped + ") Tj T*\n";
    }
    text += "ET\n";
    std::array<std::string, 5> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::array<std::size_t, 5> offsets{};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // offsets[i] holds where object i+1 begins. The xref lists these after the free entry for
        // object 0, which is why it declares 6 entries and the trailer declares /Size 6.
        offsets[i] = pdf.size();
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    auto xref = pdf.size();
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    for (auto off : offsets) {
        char buf[32];
        // Each xref entry has to be exactly 20 bytes: a zero-padded 10-digit offset, the
        // generation, the n flag, and a space-newline ending.
        std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
        pdf += buf;
    }
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace seed
