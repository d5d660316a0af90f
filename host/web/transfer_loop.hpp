#pragma once
#include "web/http_get.hpp"

#include <curl/curl.h>

#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace studara::web {

// Runs GETs side by side in one network loop on a thread of its own; their callbacks
// run on that thread. Destroying the loop stops it and abandons the calls still running
// (their callbacks are never called).
class TransferLoop {
public:
    TransferLoop();
    TransferLoop(const TransferLoop&) = delete;
    TransferLoop& operator=(const TransferLoop&) = delete;
    ~TransferLoop();

    void submit(std::unique_ptr<HttpGet> call);

private:
    struct CurlLibrary {
        CurlLibrary() { curl_global_init(CURL_GLOBAL_DEFAULT); }
        CurlLibrary(const CurlLibrary&) = delete;
        CurlLibrary& operator=(const CurlLibrary&) = delete;
        ~CurlLibrary() { curl_global_cleanup(); }
    };
    struct MultiDeleter {
        void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
    };

    bool take_submitted();
    void run_call(std::unique_ptr<HttpGet> call);
    void collect_finished();
    void run();

    CurlLibrary library_;
    std::unique_ptr<CURLM, MultiDeleter> multi_;
    std::list<std::unique_ptr<HttpGet>> running_;  // touched by the loop's thread only
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<HttpGet>> submitted_;
    std::thread thread_;
};

}  // namespace studara::web
