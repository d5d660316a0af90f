#include "commands/fetch_url_content.hpp"

#include "commands/fetch_call.hpp"
#include "common/contained.hpp"

#include <curl/curl.h>

#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace studara::commands {

class UrlFetcher::Loop {
public:
    Loop() : multi_{curl_multi_init()} {
        if (!multi_) throw std::runtime_error("the network loop could not be created");
        thread_ = std::thread([this] { common::run_contained("rede", [this] { run(); }); });
    }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;
    ~Loop() {
        {
            const std::lock_guard lock{mutex_};
            stopping_ = true;
        }
        curl_multi_wakeup(multi_.get());
        thread_.join();
        for (const auto& call : running_)
            if (call->transfer()) curl_multi_remove_handle(multi_.get(), call->transfer());
    }

    void submit(std::unique_ptr<FetchCall> call) {
        {
            const std::lock_guard lock{mutex_};
            submitted_.push_back(std::move(call));
        }
        curl_multi_wakeup(multi_.get());
    }

private:
    struct MultiDeleter {
        void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
    };

    // Moves the calls handed over by fetch() into the loop; false once it must stop.
    bool take_submitted() {
        std::vector<std::unique_ptr<FetchCall>> arrived;
        {
            const std::lock_guard lock{mutex_};
            if (stopping_) return false;
            arrived.swap(submitted_);
        }
        for (auto& call : arrived)
            if (call->start()) run_call(std::move(call));
        return true;
    }

    void run_call(std::unique_ptr<FetchCall> call) {
        curl_multi_add_handle(multi_.get(), call->transfer());
        running_.push_back(std::move(call));
    }

    void collect_finished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            FetchCall* finished = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &finished);
            curl_multi_remove_handle(multi_.get(), easy);
            if (finished->finish_transfer(result)) {
                curl_multi_add_handle(multi_.get(), finished->transfer());
                continue;
            }
            running_.remove_if([&](const auto& call) { return call.get() == finished; });
        }
    }

    void run() {
        while (take_submitted()) {
            int active = 0;
            curl_multi_perform(multi_.get(), &active);
            collect_finished();
            curl_multi_poll(multi_.get(), nullptr, 0, 1000, nullptr);
        }
    }

    std::unique_ptr<CURLM, MultiDeleter> multi_;
    std::list<std::unique_ptr<FetchCall>> running_;  // touched by the loop's thread only
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<FetchCall>> submitted_;
    std::thread thread_;
};

UrlFetcher::UrlFetcher() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    loop_ = std::make_unique<Loop>();
}

UrlFetcher::~UrlFetcher() {
    loop_.reset();
    curl_global_cleanup();
}

void UrlFetcher::fetch(std::string url, std::function<void(CommandResult)> done) {
    loop_->submit(std::make_unique<FetchCall>(std::move(url), std::move(done)));
}

}  // namespace studara::commands
