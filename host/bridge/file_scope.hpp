#pragma once

#include <set>
#include <string>
#include <string_view>

namespace studara::bridge {

// The paths that the file operations may touch in this run: empty at start,
// grown only by what the user picks in a dialog, never shrunk, never saved.
class FileScope {
public:
    // A file picked in an open or save dialog.
    void add_file(std::string path);
    // A folder picked in the open dialog: the folder and the entries directly in it.
    void add_folder(std::string path);

    bool contains(std::string_view path) const;

private:
    std::set<std::string, std::less<>> files_;
    std::set<std::string, std::less<>> folders_;
};

}  // namespace studara::bridge
