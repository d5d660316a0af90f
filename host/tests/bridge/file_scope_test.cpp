/*
 * Checks FileScope's reachability rule. A picked file reaches only its own path, and a picked
 * folder reaches itself and its direct entries. Nothing is reachable before any pick.
 */
#include "bridge/file_scope.hpp"

#include <gtest/gtest.h>

namespace studara::bridge {
namespace {

TEST(FileScope, StartsEmpty) {
    const FileScope scope;
    EXPECT_FALSE(scope.contains("/home/ana/backup.json"));
    EXPECT_FALSE(scope.contains("/"));
}

struct ScopeCase {
    const char* path;
    bool reachable;
};

void PrintTo(const ScopeCase& c, std::ostream* out) { *out << '"' << c.path << '"'; }

class GrownScope : public ::testing::TestWithParam<ScopeCase> {
protected:
    // One file pick and one folder pick, shared by every parameterised case below.
    GrownScope() {
        scope.add_file("/home/ana/exports/quiz.json");
        scope.add_folder("/home/ana/simulados");
    }
    FileScope scope;
};

TEST_P(GrownScope, ReachesPickedFilesAndWhatIsDirectlyInPickedFolders) {
    EXPECT_EQ(scope.contains(GetParam().path), GetParam().reachable) << GetParam().path;
}

// Doubled separators are tolerated, but these are all refused rather than resolved: dot segments,
// a trailing slash after a file, changed letter case, relative paths and the empty path.
INSTANTIATE_TEST_SUITE_P(
    Paths, GrownScope,
    ::testing::Values(
        ScopeCase{"/home/ana/exports/quiz.json", true}, ScopeCase{"/home/ana//exports/quiz.json", true},
        ScopeCase{"/home/ana/exports/other.json", false}, ScopeCase{"/home/ana/exports", false},
        ScopeCase{"/home/ana/exports/quiz.json/", false}, ScopeCase{"/home/ana/simulados", true},
        ScopeCase{"/home/ana/simulados/prova.json", true}, ScopeCase{"/home/ana/simulados/sub/prova.json", false},
        ScopeCase{"/home/ana/simulados/..", false}, ScopeCase{"/home/ana/simulados/../exports/quiz.json", false},
        ScopeCase{"/home/ana/simulados/./prova.json", false}, ScopeCase{"/home/ana/Simulados/prova.json", false},
        ScopeCase{"simulados/prova.json", false}, ScopeCase{"", false}));

// A trailing separator on the picked folder still lets it reach direct entries, and still not
// deeper ones.
TEST(FileScope, FolderPickedWithATrailingSeparatorStillCoversItsEntries) {
    FileScope scope;
    scope.add_folder("/srv/quizzes/");
    EXPECT_TRUE(scope.contains("/srv/quizzes/a.json"));
    EXPECT_FALSE(scope.contains("/srv/quizzes/deep/a.json"));
}

}  // namespace
}  // namespace studara::bridge
