#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace studara::bridge {

// Replaces the content of `file` whole, or creates it: the text goes into a temporary
// file beside it, reaches the disk, and is renamed over it, so a reader sees the old
// content or the new one, never a part. The new file gets `mode` when given, else the
// permissions that open() gives a new file. Answers 0, or the error number of the failure, after
// which `file` is as it was and no temporary file is left.
int replace_file_contents(const std::string& file, std::string_view content, std::optional<mode_t> mode);

}  // namespace studara::bridge
