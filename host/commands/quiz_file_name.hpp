#pragma once
#include <string_view>

namespace studara::commands {

// The extension of a file name: the part after its last full stop; a name whose only
// full stop is its first character has none (".json" has none, "a.b.json" has "json").
std::string_view file_extension(std::string_view file_name);

// The last component of a path ("/q/a.json" gives "a.json").
std::string_view file_name_of(std::string_view path);

// Quiz files are exactly the files whose extension is "json", in lower case.
bool is_quiz_file_name(std::string_view file_name);

}  // namespace studara::commands
