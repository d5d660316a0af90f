/*
 * Runs curl transfers on one background thread. submit() hands calls over through a mutex-guarded
 * vector and wakes the thread; run() repeatedly moves queued calls into the multi handle, drives
 * transfers, collects finished ones and sleeps in curl_multi_poll. The destructor sets stopping_,
 * wakes and joins the thread, then detaches the handles of calls still running.
 */
#include "web/transfer_loop.hpp"

#include "common/contained.hpp"

#include <stdexcept>

namespace studara::web {

TransferLoop::TransferLoop() : multi_{curl_multi_init()} {
    if (!multi_) throw std::runtime_error("the network loop could not be created");
    // The thread starts at the end of the constructor and thread_ is the last member, so
    // everything run() touches already exists.
    thread_ = std::thread([this] { common::run_contained("rede", [this] { run(); }); });
}

TransferLoop::~TransferLoop() {
    {
        const std::lock_guard lock{mutex_};
        stopping_ = true;
    }
    // Wakes the poll so the thread sees stopping_ without waiting out the 1 s timeout.
    curl_multi_wakeup(multi_.get());
    thread_.join();
    for (const auto& call : running_)
        if (call->transfer()) curl_multi_remove_handle(multi_.get(), call->transfer());
}

void TransferLoop::submit(std::unique_ptr<HttpGet> call) {
    {
        const std::lock_guard lock{mutex_};
        submitted_.push_back(std::move(call));
    }
    curl_multi_wakeup(multi_.get());
}

// Moves the calls handed over by submit() into the loop; false once it must stop.
bool TransferLoop::take_submitted() {
    std::vector<std::unique_ptr<HttpGet>> arrived;
    {
        const std::lock_guard lock{mutex_};
        if (stopping_) return false;
        arrived.swap(submitted_);
    }
    for (auto& call : arrived)
        if (call->start()) run_call(std::move(call));
    return true;
}

void TransferLoop::run_call(std::unique_ptr<HttpGet> call) {
    curl_multi_add_handle(multi_.get(), call->transfer());
    running_.push_back(std::move(call));
}

void TransferLoop::collect_finished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        HttpGet* finished = nullptr;
        // The call is recovered through CURLINFO_PRIVATE, so each transfer handle must carry a
        // pointer to its HttpGet.
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &finished);
        curl_multi_remove_handle(multi_.get(), easy);
        // When finish_transfer returns true the same handle is added again and the call stays in
        // running_; otherwise it is erased from the list, which destroys it.
        if (finished->finish_transfer(result)) {
            curl_multi_add_handle(multi_.get(), finished->transfer());
            continue;
        }
        running_.remove_if([&](const auto& call) { return call.get() == finished; });
    }
}

void TransferLoop::run() {
    while (take_submitted()) {
        int active = 0;
        curl_multi_perform(multi_.get(), &active);
        collect_finished();
        curl_multi_poll(multi_.get(), nullptr, 0, 1000, nullptr);
    }
}

}  // namespace studara::web
