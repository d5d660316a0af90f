// Times read_quiz_directory on a generated folder of 1,000 quiz files of about 20 KB
// each, beside the time of merely reading the same files, and prints both rates
// (processor time of the reading thread, the best of several rounds, files cached).
// Run: build/bench/read_quiz_directory_bench [rounds], or --write <folder> to fill a folder.
#include "commands/read_quiz_directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int quiz_files = 1000;
constexpr std::size_t quiz_size = 20 * 1024;

// A quiz of realistic shape: accented Portuguese statements, four alternatives each.
std::string quiz_text(int number) {
    std::string text =
        "{\n  \"nomeSimulado\": \"Simulado de Legisla\u00e7\u00e3o " + std::to_string(number) +
        "\",\n  \"descricao\": \"Quest\u00f5es de revis\u00e3o\",\n  \"tags\": [\"direito\", \"revis\u00e3o\"],\n"
        "  \"questoes\": [";
    for (int q = 1; text.size() < quiz_size - 600; ++q) {
        if (q > 1) text += ",";
        text += "\n    {\"id\": " + std::to_string(q) +
                ", \"enunciado\": \"Segundo a legisla\u00e7\u00e3o vigente, qual das afirma\u00e7\u00f5es a seguir "
                "est\u00e1 correta quanto \u00e0 compet\u00eancia do \u00f3rg\u00e3o n\u00ba " +
                std::to_string(q) + "?\", \"tipo\": \"unica\", \"alternativas\": [";
        for (char letter = 'a'; letter <= 'd'; ++letter) {
            if (letter != 'a') text += ", ";
            text += std::string{"{\"id\": \""} + letter + "\", \"texto\": \"Alternativa " + letter +
                    ": a atribui\u00e7\u00e3o \u00e9 exclusiva e indeleg\u00e1vel\"}";
        }
        text += "], \"respostasCorretas\": [\"b\"]}";
    }
    return text + "\n  ]\n}\n";
}

std::size_t read_every_file(const std::string& folder) {
    std::size_t total = 0;
    DIR* directory = ::opendir(folder.c_str());
    std::string content;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const int fd = ::open((folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        content.resize(quiz_size * 2);
        std::size_t filled = 0;
        for (ssize_t n; (n = ::read(fd, content.data() + filled, content.size() - filled)) > 0;)
            filled += static_cast<std::size_t>(n);
        ::close(fd);
        total += filled;
    }
    ::closedir(directory);
    return total;
}

// Processor time of this thread (user and system): unlike the wall clock, it does not
// count the time that other programs of a busy machine take.
double thread_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// `work` answers the seconds it spent on what is timed.
double best_seconds(int rounds, const std::function<double()>& work) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) best = std::min(best, work());
    return best;
}

std::size_t write_quiz_folder(const std::string& folder) {
    std::size_t bytes = 0;
    for (int i = 0; i < quiz_files; ++i) {
        const auto text = quiz_text(i);
        bytes += text.size();
        std::ofstream{folder + "/simulado-" + std::to_string(i) + ".json", std::ios::binary} << text;
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    // --write <folder>: only fills the folder, for the benchmarks of the real program.
    if (argc > 2 && std::string_view(argv[1]) == "--write") {
        write_quiz_folder(argv[2]);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string pattern = (fs::temp_directory_path() / "studara-bench-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    const std::size_t bytes = write_quiz_folder(folder);

    const double reading = best_seconds(rounds, [&] {
        const double start = thread_seconds();
        read_every_file(folder);
        return thread_seconds() - start;
    });
    studara::commands::CommandResult result;
    // Each round starts with the last answer gone, as in the program, which lets go of an answer
    // once the page has it: the allocator then has no warm memory of that size to hand back.
    const double command = best_seconds(rounds, [&] {
        result = studara::commands::CommandResult{};
        const double freed = thread_seconds();
        result = studara::commands::read_quiz_directory(folder);
        return thread_seconds() - freed;
    });
    const auto* answer = std::get_if<studara::commands::JsonText>(&result);
    const std::size_t answered = answer ? nlohmann::json::parse(answer->text).size() : 0;
    fs::remove_all(folder);

    // One row, as the other rows of bench/run: measured / baseline = ratio.
    const double megabytes = static_cast<double>(bytes) / 1e6;
    const std::string what = "read_quiz_directory in C++, " + std::to_string(answered) + " of " +
                             std::to_string(quiz_files) + " files (" + std::to_string(static_cast<int>(megabytes)) +
                             " MB), vs bare reading";
    std::printf("%-58s %8.1f ms / %8.1f ms = %.2f\u00d7\n", what.c_str(), command * 1e3, reading * 1e3,
                command / reading);
    return answered == quiz_files ? 0 : 1;
}
