/*
 * Moves the program out of its starting process group, then runs it.
 */
#include "app/run.hpp"
#include "platform/process_group_guardian.hpp"

int main() {
    studara::platform::guard_from_starting_process_group();
    studara::app::run();
}
