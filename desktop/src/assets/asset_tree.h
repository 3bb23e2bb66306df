#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kelvora::assets {

// One file of a compiled-in tree; `path` is relative to the tree root with '/'
// separators ("index.html", "assets/app.js").
struct AssetFile {
    std::string_view path;
    std::string_view data;
};

// A read-only file tree compiled into the executable. Folders are implied by
// the paths of the files under them. Files are sorted by path.
class AssetTree {
public:
    constexpr explicit AssetTree(std::span<const AssetFile> sortedFiles) : files_(sortedFiles) {
        if (!files_.empty() && files_.front().path.empty()) files_ = {}; // the generator's placeholder
    }

    // The file at exactly `path`, or null.
    const AssetFile* file(std::string_view path) const;

    // True for the root ("") and for every path that has files beneath it.
    bool isFolder(std::string_view path) const;

    std::size_t fileCount() const { return files_.size(); }
    std::span<const AssetFile> files() const { return files_; }

private:
    std::span<const AssetFile> files_;
};

} // namespace kelvora::assets
