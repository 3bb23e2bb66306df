// Small real files for the demo's attachments, made at seed time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace seed {

struct Rgb {
    std::uint8_t r, g, b;
};
// A width x height PNG: a vertical gradient between two colours with a diagonal band.
std::string make_png(int width, int height, Rgb top, Rgb bottom);
// A one-page PDF showing the lines (ASCII) in Helvetica.
std::string make_pdf(const std::vector<std::string>& lines);

}  // namespace seed
