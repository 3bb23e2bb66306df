// Build-time generator: writes a C++ source holding every regular file under a
// folder as a byte string, plus an index sorted by path, so the executable can
// serve the tree without reading anything from disk.
//
//   embed_assets <root-folder> <output.cpp> <function-name>
//
// The output defines `const kelvora::assets::AssetTree& <function-name>()`.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string path; // relative, '/'-separated
    fs::path file;
};

std::vector<Entry> collect(const fs::path& root) {
    std::vector<Entry> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        entries.push_back({fs::relative(it->path(), root).generic_string(), it->path()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Octal escapes always take three digits so a following digit never joins them.
void writeLiteral(std::ostream& out, const std::string& bytes) {
    std::size_t column = 0;
    out << "    \"";
    for (unsigned char c : bytes) {
        if (column >= 100) {
            out << "\"\n    \"";
            column = 0;
        }
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out << static_cast<char>(c);
            ++column;
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out << buf;
            column += 4;
        }
    }
    out << "\"";
}

std::string quoted(const std::string& text) {
    std::ostringstream out;
    writeLiteral(out, text);
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: embed_assets <root-folder> <output.cpp> <function-name>\n";
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path output = argv[2];
    const std::string function = argv[3];
    try {
        if (!fs::is_directory(root)) throw std::runtime_error("not a folder: " + root.string());
        const auto entries = collect(root);

        std::ostringstream out;
        out << "// Generated from " << root.generic_string() << " by embed_assets. Do not edit.\n"
            << "#include \"assets/asset_tree.h\"\n\nnamespace {\n\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            out << "// " << entries[i].path << "\nconstexpr char kData" << i << "[] =\n";
            writeLiteral(out, readAll(entries[i].file));
            out << ";\n\n";
        }
        out << "constexpr kelvora::assets::AssetFile kFiles[] = {\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            out << "    {" << quoted(entries[i].path) << ", {kData" << i << ", sizeof kData" << i << " - 1}},\n";
        }
        if (entries.empty()) out << "    {\"\", {}},\n";
        out << "};\n\n} // namespace\n\n"
            << "const kelvora::assets::AssetTree& " << function << "() {\n"
            << "    static const kelvora::assets::AssetTree tree{std::span(kFiles, " << entries.size() << ")};\n"
            << "    return tree;\n}\n";

        if (output.has_parent_path()) fs::create_directories(output.parent_path());
        std::ofstream file(output, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file) throw std::runtime_error("cannot write " + output.string());
    } catch (const std::exception& e) {
        std::cerr << "embed_assets: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
