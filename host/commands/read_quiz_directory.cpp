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

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace studara::commands {
namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

bool refers_upward_or_home(const std::string& path) {
    return path.find("..") != std::string::npos || path.find('~') != std::string::npos;
}

// A quiz file of the folder's listing, with its size when it was listed.
struct QuizEntry {
    std::string name;
    std::size_t size;
};

// The quiz files of the folder, in the order the system lists them: each name is looked up
// once, following links, and only regular files within the size limit are kept, so that no
// device or pipe is ever opened.
std::vector<QuizEntry> list_quiz_files(DIR* directory) {
    std::vector<QuizEntry> entries;
    const int folder = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        struct stat attributes {};
        if (!is_quiz_file_name(entry->d_name) || ::fstatat(folder, entry->d_name, &attributes, 0) != 0 ||
            !S_ISREG(attributes.st_mode) || static_cast<std::size_t>(attributes.st_size) > max_quiz_file_bytes)
            continue;
        // A name that cannot be held is left out like a file that cannot be.
        try {
            entries.push_back({entry->d_name, static_cast<std::size_t>(attributes.st_size)});
        } catch (const std::bad_alloc&) {
        }
    }
    return entries;
}

// About the size of the answer: the files' sizes with room for each entry's path (`folder_path`, then a name).
// Growing the answer as it is written would take fresh memory again at every doubling, which
// costs far more than a look at each file's size.
std::size_t answer_size_bound(const std::vector<QuizEntry>& entries, const std::string& folder_path) {
    std::size_t bound = 2;
    for (const auto& entry : entries) bound += entry.size + 32 + 2 * (folder_path.size() + entry.name.size());
    return bound;
}

// Appends the entry {"path": …, "data": …} for a listed file, or nothing if it cannot be read
// or holds no quiz. The read checks the opened file again: it may have changed since the listing.
void append_quiz_entry(std::string& answer, QuizDocumentReader& reader, const std::string& folder,
                       const QuizEntry& entry) {
    const std::string entry_path = quiz_entry_path(folder, entry.name);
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

}  // namespace

CommandResult read_quiz_directory(const std::string& path_text) {
    if (refers_upward_or_home(path_text)) return CommandError{"Invalid directory path"};
    const auto named = text::path_of_text(path_text);
    if (!named || file_kind_of(*named) != FileKind::directory) return CommandError{"Not a directory"};
    const std::string& path = *named;

    std::string answer = "[";
    const DirectoryHandle directory{::opendir(path.c_str())};
    if (directory) {
        const auto entries = list_quiz_files(directory.get());
        // Without the room the answer is only slower to write.
        try {
            answer.reserve(answer_size_bound(entries, path));
        } catch (const std::bad_alloc&) {
        }
        QuizDocumentReader reader;
        for (const auto& entry : entries) {
            const std::size_t mark = answer.size();
            // A file that cannot be held in memory is left out like any unreadable one.
            try {
                append_quiz_entry(answer, reader, path, entry);
            } catch (const std::bad_alloc&) {
                answer.resize(mark);
            }
        }
    }
    answer += ']';
    return JsonText{std::move(answer)};
}

}  // namespace studara::commands
