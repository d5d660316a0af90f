/*
 * Drives DialogFacility through page requests against a scripted FileDialogs. Each test checks
 * what an open or save call answers and how the chosen paths grow the shared FileScope.
 * ScriptedDialogs records the options it was handed and calls back at once with the paths a test
 * queued. The answer is therefore recorded before call returns and can be read straight away.
 */
#include "bridge/dialog_facility.hpp"

#include "bridge/dialog_options.hpp"
#include "tests/bridge/recorded_answers.hpp"

#include <gtest/gtest.h>

namespace studara::bridge {
namespace {

using testing::RecordedAnswers;

// Answers every dialog with the paths a test chose for it.
class ScriptedDialogs final : public FileDialogs {
public:
    // done runs before returning, which is why Dialogs::call can read the first answer without
    // waiting.
    void choose_to_open(const OpenDialogOptions& options, Chosen done) override {
        last_open = options;
        done(next);
    }
    void choose_to_save(const SaveDialogOptions& options, Chosen done) override {
        last_save = options;
        done(next);
    }

    // Paths given to every following dialog until a test replaces them; left empty, a dialog acts
    // as cancelled and the facility answers null.
    std::vector<std::string> next;
    OpenDialogOptions last_open;
    SaveDialogOptions last_save;
};

class Dialogs : public ::testing::Test {
protected:
    // Puts the options under the options key of a fresh request and expects the facility to take
    // the operation name. It returns the first recorded answer, and at(0) throws if there is none.
    commands::CommandResult call(const std::string& operation, nlohmann::json options) {
        auto answers = std::make_shared<RecordedAnswers>();
        EXPECT_TRUE(
            facility.call(operation, testing::page_request(operation, {{"options", std::move(options)}}, answers)));
        return answers->all().at(0);
    }

    ScriptedDialogs dialogs;
    FileScope scope;
    // Declared after dialogs and scope, so both are built before the facility that refers to them.
    DialogFacility facility{dialogs, scope};
};

TEST_F(Dialogs, CancellingAnswersNullAndAddsNothing) {
    EXPECT_EQ(std::get<nlohmann::json>(call("open", {{"directory", true}})), nullptr);
    EXPECT_EQ(std::get<nlohmann::json>(call("save", {{"defaultPath", "a.json"}})), nullptr);
    EXPECT_FALSE(scope.contains("/"));
}

TEST_F(Dialogs, ASavedPathBecomesWritable) {
    dialogs.next = {"/home/ana/studara_backup.json"};
    EXPECT_EQ(
        std::get<nlohmann::json>(call("save", {{"defaultPath", "studara_backup.json"},
                                               {"filters", {{{"name", "Studara Backup"}, {"extensions", {"json"}}}}}})),
        "/home/ana/studara_backup.json");
    EXPECT_EQ(dialogs.last_save.default_path, "studara_backup.json");
    ASSERT_EQ(dialogs.last_save.filters.size(), 1u);
    EXPECT_EQ(dialogs.last_save.filters[0].name, "Studara Backup");
    EXPECT_TRUE(scope.contains("/home/ana/studara_backup.json"));
    EXPECT_FALSE(scope.contains("/home/ana/other.json"));
}

TEST_F(Dialogs, AnOpenedFileOrAChosenFolderJoinsTheScope) {
    dialogs.next = {"/home/ana/backup.json"};
    EXPECT_EQ(std::get<nlohmann::json>(call("open", {{"multiple", false}})), "/home/ana/backup.json");
    EXPECT_TRUE(scope.contains("/home/ana/backup.json"));
    EXPECT_FALSE(scope.contains("/home/ana/x.json"));

    dialogs.next = {"/srv/simulados"};
    EXPECT_EQ(std::get<nlohmann::json>(call("open", {{"directory", true}, {"multiple", false}})), "/srv/simulados");
    EXPECT_TRUE(dialogs.last_open.directory);
    // A picked folder admits its direct entries but not paths nested one level further down.
    EXPECT_TRUE(scope.contains("/srv/simulados/prova.json"));
    EXPECT_FALSE(scope.contains("/srv/simulados/sub/prova.json"));
}

TEST_F(Dialogs, SeveralFilesAnswerAList) {
    dialogs.next = {"/a/1.json", "/a/2.json"};
    // With several paths queued, the answer is a JSON array in the same order, and each path joins
    // the scope.
    EXPECT_EQ(std::get<nlohmann::json>(call("open", {{"multiple", true}})), (nlohmann::json{"/a/1.json", "/a/2.json"}));
    EXPECT_TRUE(scope.contains("/a/2.json"));
}

TEST_F(Dialogs, MalformedOptionsAreRejectedWithoutADialog) {
    dialogs.next = {"/never"};
    // A wrongly typed option is rejected before any dialog runs, so the queued path never reaches
    // the scope.
    EXPECT_TRUE(testing::rejection_of(call("open", {{"directory", "yes"}})).has_value());
    EXPECT_TRUE(
        testing::rejection_of(call("save", {{"filters", {{{"name", "x"}, {"extensions", "json"}}}}})).has_value());
    EXPECT_FALSE(scope.contains("/never"));
}

}  // namespace
}  // namespace studara::bridge
