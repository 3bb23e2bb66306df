#include "assets/asset_tree.h"

#include <algorithm>
#include <string>

namespace kelvora::assets {

namespace {
bool pathLess(const AssetFile& file, std::string_view path) { return file.path < path; }
} // namespace

const AssetFile* AssetTree::file(std::string_view path) const {
    auto it = std::lower_bound(files_.begin(), files_.end(), path, pathLess);
    if (it == files_.end() || it->path != path) return nullptr;
    return &*it;
}

bool AssetTree::isFolder(std::string_view path) const {
    if (path.empty()) return true;
    std::string prefix(path);
    prefix += '/';
    // Sorted order puts every "prefix..." path right at the lower bound of "prefix".
    auto it = std::lower_bound(files_.begin(), files_.end(), std::string_view(prefix), pathLess);
    return it != files_.end() && it->path.starts_with(prefix);
}

} // namespace kelvora::assets
