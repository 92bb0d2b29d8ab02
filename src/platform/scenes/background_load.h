#pragma once
// Background scene loads. The worker thread reads and parses the scene's files (nothing the
// main thread sees); the engine activates a finished load on the main thread at the end of a
// frame, once activation is allowed, replacing the scene. Loads queue in request order.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/scenes/scene_source.h"

namespace nw {

// What the caller holds and polls once per frame.
class SceneLoadOperation {
public:
    explicit SceneLoadOperation(std::string scene_name) : scene_name_(std::move(scene_name)) {}

    const std::string& scene_name() const { return scene_name_; }
    // Rises to 0.9 while the files are read and while activation is held back; 1 once done.
    float progress() const { return progress_.load(); }
    bool is_done() const { return done_.load(); }
    // While false, a finished load waits at 0.9 and later loads wait behind it.
    bool allow_scene_activation = true;

private:
    friend class BackgroundLoader;
    std::string scene_name_;
    std::filesystem::path file;
    std::atomic<float> progress_{0};
    std::atomic<bool> read_done_{false};
    std::atomic<bool> done_{false};
    SceneSource source_;  // written by the worker before read_done_, read by the main thread after
};

class BackgroundLoader {
public:
    BackgroundLoader() = default;
    ~BackgroundLoader();
    BackgroundLoader(const BackgroundLoader&) = delete;
    BackgroundLoader& operator=(const BackgroundLoader&) = delete;

    std::shared_ptr<SceneLoadOperation> start(std::string scene_name, std::filesystem::path file,
                                              std::filesystem::path prefab_dir);
    // Main thread: the oldest load, when its files are read and its activation is allowed.
    std::shared_ptr<SceneLoadOperation> ready_to_activate() const;
    // Main thread: the source of a load that is ready, moved out for building.
    SceneSource take_source(SceneLoadOperation& op);
    void finish(const std::shared_ptr<SceneLoadOperation>& op);
    bool busy() const { return !queue_.empty(); }
    // Main thread: blocks until the worker has read the files of every load asked for so far.
    void wait_until_read();

private:
    void run();

    std::deque<std::shared_ptr<SceneLoadOperation>> queue_;  // main thread only
    std::filesystem::path prefab_dir_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable read_;  // the worker finished reading a load's files
    std::deque<std::pair<std::shared_ptr<SceneLoadOperation>, std::filesystem::path>> work_;  // guarded
    bool stopping_ = false;                                                                   // guarded
    std::thread worker_;
};

}  // namespace nw
