#include "commands/read_quiz_directory.hpp"

#include "commands/canonical_json.hpp"
#include "commands/file_kind.hpp"
#include "commands/quiz_document.hpp"
#include "commands/quiz_file_name.hpp"
#include "commands/regular_file.hpp"
#include "text/json_string.hpp"
#include "text/path_text.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <new>

namespace studara::commands {
namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

bool refers_upward_or_home(const std::string& path) {
    return path.find("..") != std::string::npos || path.find('~') != std::string::npos;
}

// Appends the entry {"path": …, "data": …} for a quiz file, or nothing for any other entry.
void append_quiz_entry(std::string& answer, QuizDocumentReader& reader, const std::string& folder,
                       const dirent& entry) {
    const std::string_view name{entry.d_name};
    if (!is_quiz_file_name(name)) return;
    const std::string entry_path = quiz_entry_path(folder, name);
    // The folder's listing already tells a plain file; a link or an unknown kind is looked up,
    // so that no device or pipe is ever opened.
    if (entry.d_type != DT_REG && file_kind_of(entry_path) != FileKind::regular_file) return;
    const auto content = read_regular_file(entry_path, max_quiz_file_bytes, QuizDocumentReader::padding);
    const auto* bytes = std::get_if<std::string>(&content);
    if (!bytes) return;
    const std::size_t mark = answer.size();
    if (answer.size() > 1) answer += ',';
    answer += R"({"path":)";
    text::append_json_string(answer, text::path_text(entry_path));
    answer += R"(,"data":)";
    if (!reader.accept(*bytes, answer)) {
        answer.resize(mark);
        return;
    }
    answer += '}';
}

// About the size of the answer: the files' sizes with room for each entry's path (`folder_path`, then a name).
// Growing the answer as it is written would take fresh memory again at every doubling, which
// costs far more than the listing and a look at each file's size.
std::size_t answer_size_bound(DIR* directory, const std::string& folder_path) {
    std::size_t bound = 2;
    const int folder = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        struct stat attributes {};
        if (!is_quiz_file_name(entry->d_name) || ::fstatat(folder, entry->d_name, &attributes, 0) != 0 ||
            !S_ISREG(attributes.st_mode) || static_cast<std::size_t>(attributes.st_size) > max_quiz_file_bytes)
            continue;
        bound +=
            static_cast<std::size_t>(attributes.st_size) + 32 + 2 * (folder_path.size() + std::strlen(entry->d_name));
    }
    ::rewinddir(directory);
    return bound;
}

}  // namespace

CommandResult read_quiz_directory(const std::string& path_text) {
    if (refers_upward_or_home(path_text)) return CommandError{"Invalid directory path"};
    const auto named = text::path_of_text(path_text);
    if (!named || file_kind_of(*named) != FileKind::directory) return CommandError{"Not a directory"};
    const std::string& path = *named;

    std::string answer = "[";
    const DirectoryHandle directory{::opendir(path.c_str())};
    if (directory) {
        // Without the room the answer is only slower to write.
        try {
            answer.reserve(answer_size_bound(directory.get(), path));
        } catch (const std::bad_alloc&) {
        }
        QuizDocumentReader reader;
        while (const dirent* entry = ::readdir(directory.get())) {
            const std::string_view name{entry->d_name};
            if (name == "." || name == "..") continue;
            const std::size_t mark = answer.size();
            // A file that cannot be held in memory is left out like any unreadable one.
            try {
                append_quiz_entry(answer, reader, path, *entry);
            } catch (const std::bad_alloc&) {
                answer.resize(mark);
            }
        }
    }
    answer += ']';
    return JsonText{std::move(answer)};
}

}  // namespace studara::commands
