#pragma once

#include <string>
#include <string_view>

namespace studara::bridge {

// Replaces the content of `file` whole, or creates it; `file` names no symbolic link. The file is
// first opened for writing, so that a file the user may not write is refused as the system refuses
// it. The text goes into a new file in the same folder that has no name until the text is on the
// disk, and is then renamed over `file`: a reader sees the old content or the new one, never a
// part. A crash leaves no temporary file unless it strikes in the few microseconds between the new
// file getting its short temporary name and the rename (on a filesystem without unnamed files it
// has that name from the start). The new file has the old one's owner, group and permissions less
// set-user-ID and set-group-ID (those that the filesystem keeps), or those that open() gives a new
// file. A file is written where it is instead, keeping its owner, group and permissions less those
// two, when it has several hard links (so that each of its names holds the new text), when its
// folder takes no new file from the user, or when the new file could not have its owner and
// group; room for the text is taken first. Answers 0, or the error number of the failure, after
// which `file` is as it was (written in place: unless the disk itself failed) and no temporary
// file is left.
int replace_file_contents(const std::string& file, std::string_view content);

}  // namespace studara::bridge
