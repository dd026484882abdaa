#pragma once

#include <vector>

namespace zuz::com {

/// Codes the payload for the wire by content type (10000-10006; any other
/// number copies). Returns the output size; on failure the output is empty and
/// the result 0, the reason written to standard output.
int EncodeContent(const std::vector<char>& in, std::vector<char>& out, int contentType);
/// The reverse of EncodeContent. An empty input returns 0 and leaves the output as it was.
int DecodeContent(const std::vector<char>& in, std::vector<char>& out, int contentType);

}  // namespace zuz::com
