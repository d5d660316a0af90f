// Time the page server takes per request, over every file of the embedded
// table as the page asks for it (each answer decodes its file again).
//   studara-page-server-bench [rounds]

#include "assets/embedded_asset_table.hpp"
#include "assets/local_origin.hpp"
#include "assets/page_server.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Only the serving call is timed, so each sample excludes the loop and the push_back;
// per_request_us ends with rounds × addresses.size() samples.
int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number and max lifts it to 1, so "abc" runs 1 round and
    // no argument runs 50.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const auto table = studara::assets::embedded_asset_table();
    // The start page address comes first, then page_origin plus each entry key, so one round asks
    // for entries + 1 addresses, as a page load would.
    std::vector<std::string> addresses{std::string(studara::assets::start_page_address)};
    for (const auto& entry : table.entries()) {
        addresses.push_back(std::string(studara::assets::page_origin) + std::string(entry.key));
    }

    using clock = std::chrono::steady_clock;
    std::vector<double> per_request_us;
    std::vector<double> per_page_load_us;
    size_t bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto page_start = clock::now();
        for (const std::string& address : addresses) {
            const auto start = clock::now();
            const auto response = studara::assets::serve_page_request(table, address, studara::assets::page_origin);
            per_request_us.push_back(std::chrono::duration<double, std::micro>(clock::now() - start).count());
            bytes += response.body.size();
        }
        // A page load spans the whole inner loop, pushes included, so it is a little more than the
        // sum of its requests.
        per_page_load_us.push_back(std::chrono::duration<double, std::micro>(clock::now() - page_start).count());
    }

    // Takes a copy so that sorting leaves the samples alone; for an even count it picks the upper
    // middle, e.g. 4 values gives index 2, and neither vector is ever empty.
    const auto median = [](std::vector<double> values) {
        std::ranges::sort(values);
        return values[values.size() / 2];
    };
    std::printf("page server: %zu files, %d rounds, %zu bytes answered\n", table.entries().size(), rounds, bytes);
    std::printf("  median per request:   %.1f us\n", median(per_request_us));
    std::printf("  median per page load: %.1f us (all %zu requests)\n", median(per_page_load_us), addresses.size());
    return 0;
}
