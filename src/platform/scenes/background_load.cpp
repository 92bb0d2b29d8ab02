/*
 * Reads scenes on one worker thread and hands them back in the order they were requested. Each
 * operation goes into work_, which the worker empties under mutex_, and into queue_, which keeps
 * the activation order. queue_ is changed without the lock, so start, wait_until_read,
 * ready_to_activate and finish must be called from one thread.
 */
#include "platform/scenes/background_load.h"

namespace nw {

BackgroundLoader::~BackgroundLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A read in progress is completed before join returns, while work not yet begun is dropped.
    // Without any start there is no thread to join.
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<SceneLoadOperation> BackgroundLoader::start(std::string scene_name, std::filesystem::path file,
                                                            std::filesystem::path prefab_dir) {
    auto op = std::make_shared<SceneLoadOperation>(std::move(scene_name));
    op->file = std::move(file);
    queue_.push_back(op);
    {
        std::lock_guard lock(mutex_);
        work_.emplace_back(op, std::move(prefab_dir));
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    // This may come before the new thread waits; nothing is lost, because the wait checks work_
    // first.
    wake_.notify_one();
    return op;
}

void BackgroundLoader::run() {
    for (;;) {
        std::shared_ptr<SceneLoadOperation> op;
        std::filesystem::path prefab_dir;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
            if (stopping_) return;
            op = std::move(work_.front().first);
            prefab_dir = std::move(work_.front().second);
            work_.pop_front();
        }
        // Reading happens outside the lock, so start can queue more work meanwhile.
        op->source_ = SceneSource::read(op->file, prefab_dir, &op->progress_, 0.9f);
        {
            std::lock_guard lock(mutex_);
            // The release store makes source_ visible to a thread that sees the flag through an
            // acquire load. The lock is still needed: without it the store and notify could fall
            // between the check and the sleep in wait_until_read, which would then miss the
            // wake-up.
            op->read_done_.store(true, std::memory_order_release);
        }
        read_.notify_all();
    }
}

void BackgroundLoader::wait_until_read() {
    std::unique_lock lock(mutex_);
    read_.wait(lock, [this] {
        for (const auto& op : queue_)
            if (!op->read_done_.load(std::memory_order_acquire)) return false;
        return true;
    });
}

std::shared_ptr<SceneLoadOperation> BackgroundLoader::ready_to_activate() const {
    if (queue_.empty()) return nullptr;
    // Only the front is considered: if the first of two loads may not activate yet, the second
    // waits behind it even when fully read.
    const auto& op = queue_.front();
    if (!op->read_done_.load(std::memory_order_acquire) || !op->allow_scene_activation) return nullptr;
    return op;
}

// Moves the data out, so it can be taken once per operation, after the read is done.
SceneSource BackgroundLoader::take_source(SceneLoadOperation& op) { return std::move(op.source_); }

void BackgroundLoader::finish(const std::shared_ptr<SceneLoadOperation>& op) {
    if (!queue_.empty() && queue_.front() == op) queue_.pop_front();
    op->progress_.store(1.0f);
    op->done_.store(true);
}

}  // namespace nw
