#pragma once

#include <string>
#include <string_view>

namespace kelvora::assets {

// The content type of a served file: from its name's extension when known,
// else sniffed from its first 512 bytes. Text types carry "charset=utf-8".
std::string contentTypeFor(std::string_view path, std::string_view data);

// The content type sniffed from the start of `data` alone.
std::string sniffContentType(std::string_view data);

} // namespace kelvora::assets
